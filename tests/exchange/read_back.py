#!/usr/bin/python3
"""Reads an exported book back with Python's csv module or python3-vobject
and prints its addresses as JSON, one list of six fields each:
Name, Street, City, State, Zip, Phone.

    read_back.py csv FILE      read_back.py vcard FILE
"""
import csv
import json
import sys


def read_csv(path):
    with open(path, encoding='utf-8-sig', newline='') as f:
        rows = list(csv.reader(f))
    if rows[0] != ['Name', 'Street', 'City', 'State', 'Zip', 'Phone']:
        raise SystemExit('unexpected header: %r' % rows[0])
    return rows[1:]


def read_vcard(path):
    import vobject
    with open(path, encoding='utf-8', newline='') as f:
        text = f.read()
    out = []
    for card in vobject.readComponents(text, validate=True):
        if card.version.value != '3.0':
            raise SystemExit('not vCard 3.0: %r' % card.version.value)
        name = card.fn.value
        street = city = state = zipcode = phone = ''
        if hasattr(card, 'adr'):
            adr = card.adr.value
            street, city, state, zipcode = adr.street, adr.city, adr.region, adr.code
        if hasattr(card, 'tel'):
            phone = card.tel.value
        out.append([name, street, city, state, zipcode, phone])
    return out


def main():
    kind, path = sys.argv[1], sys.argv[2]
    rows = read_csv(path) if kind == 'csv' else read_vcard(path)
    json.dump(rows, sys.stdout, ensure_ascii=False)


main()
