#!/usr/bin/env python3
"""A small WebDAV server for what Radicale and Xandikos do not show: Digest
authentication, no addressbook-multiget (REPORT is 501, cards come by GET)
and redirects, to the same host and to another.

stub_dav.py PORT USER PASSWORD: serves http://127.0.0.1:PORT/ until killed,
one line on standard output for each request ("METHOD PATH")."""
import hashlib
import http.server
import os
import sys

PORT, USER, PASSWORD = int(sys.argv[1]), sys.argv[2], sys.argv[3]
REALM = "stub"
NONCE = os.urandom(8).hex()
CARDS = {
    "/book/b.vcf": "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo Beta\r\nADR:;;2 B St;Bville;;22222;\r\nEND:VCARD\r\n",
    "/book/a.vcf": "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Alpha\r\nADR:;;1 A St;Aville;;11111;\r\nEND:VCARD\r\n",
}


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def authorized(self):
        given = self.headers.get("Authorization", "")
        if not given.startswith("Digest "):
            return False
        fields = {}
        for part in given[7:].split(","):
            name, _, value = part.strip().partition("=")
            fields[name] = value.strip('"')
        ha1 = md5(f"{USER}:{REALM}:{PASSWORD}")
        ha2 = md5(f"{self.command}:{fields.get('uri', '')}")
        want = md5(f"{ha1}:{NONCE}:{fields.get('nc')}:{fields.get('cnonce')}:{fields.get('qop')}:{ha2}")
        return fields.get("username") == USER and fields.get("response") == want

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        print(self.command, self.path, flush=True)
        if not self.authorized():
            challenge = f'Digest realm="{REALM}", qop="auth", nonce="{NONCE}", algorithm=MD5'
            self.answer(401, b"", [("WWW-Authenticate", challenge)])
            return
        if self.path == "/away/":
            self.answer(301, b"", [("Location", f"http://127.0.0.2:{PORT}/book/")])
        elif self.path == "/moved/":
            self.answer(301, b"", [("Location", "/book/")])
        elif self.command == "PROPFIND" and self.path == "/book/":
            items = ['<d:response><d:href>/book/</d:href><d:propstat><d:prop><d:displayname>Stub</d:displayname>'
                     '<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype></d:prop>'
                     '<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>']
            for href in CARDS:
                items.append(f'<d:response><d:href>{href}</d:href><d:propstat><d:prop><d:getcontenttype>text/vcard'
                             '</d:getcontenttype><d:resourcetype/></d:prop><d:status>HTTP/1.1 200 OK</d:status>'
                             '</d:propstat></d:response>')
            body = ('<?xml version="1.0"?><d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">'
                    + "".join(items) + "</d:multistatus>").encode()
            self.answer(207, body, [("Content-Type", "application/xml")])
        elif self.command == "GET" and self.path in CARDS:
            self.answer(200, CARDS[self.path].encode(), [("Content-Type", "text/vcard")])
        elif self.command == "REPORT":
            self.answer(501)
        else:
            self.answer(404)

    do_GET = do_PROPFIND = do_REPORT = handle_any


http.server.HTTPServer(("127.0.0.1", PORT), Handler).serve_forever()
