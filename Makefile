# The front door: `make run` builds and starts the program, `make test` builds
# and runs every test (plain, the fast ones again under ASan/UBSan, and the
# fuzzers for a short time), `make deps` installs the Debian packages both need.
# `make lint` checks the layout (`make check-format`) and the layers
# (`make check-layers`), then runs clang-tidy on every file; `make format`
# applies .clang-format to the files being changed.  `make release` builds the
# Release configuration with warnings as errors, as a packager would.
# `make install` puts the program under $(DESTDIR)$(PREFIX) and `make uninstall`
# takes away what the last install put down.
BUILD  ?= build
ASAN   ?= build-asan
RELEASE ?= build-release
FUZZ   ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?=
WERROR ?= ON
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all run test deps build build-asan test-plain test-asan bench fuzz release lint check-format check-layers format install uninstall clean

all: build

deps:
	@./tools/deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWRENLET_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target wrenlet
	./$(BUILD)/wrenlet

install: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target wrenlet
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P cmake/uninstall.cmake

$(ASAN)/CMakeCache.txt:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DWRENLET_SANITIZE=ON -DWRENLET_BENCH=OFF -DWRENLET_WERROR=$(WERROR) $(CMAKE_FLAGS)

build-asan: deps $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The tests against real parts (a pseudo-terminal, cupsd, the sound device) are
# labelled `real` and run once, in the plain build.
test-asan: build-asan
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 600 -LE real

$(FUZZ)/CMakeCache.txt:
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DWRENLET_FUZZ=ON -DWRENLET_TESTS=OFF -DWRENLET_BENCH=OFF -DWRENLET_WERROR=$(WERROR) $(CMAKE_FLAGS)

fuzz: deps $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j $(JOBS)
	./tools/run-fuzzers.sh $(FUZZ) $(FUZZ_SECONDS)

test: test-plain test-asan fuzz

# One table: each figure beside its peer's (dialog in the same pseudo-terminal,
# plain write() for printing), the ratio and the target.
bench: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target wrenlet_bench
	./tools/bench-table.sh $(BUILD)

# Optimised, without debug information, warnings as errors.
$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DWRENLET_WERROR=ON $(CMAKE_FLAGS)

release: deps $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

# The build's commands are GCC's: clang-tidy passes over its warning options.
lint: check-format check-layers $(BUILD)/CMakeCache.txt
	@./tools/deps.sh clang-tidy
	cmake --build $(BUILD) -j $(JOBS)
	run-clang-tidy -quiet -p $(BUILD) -j $(JOBS) -extra-arg=-Wno-unknown-warning-option '/(src|tests|bench|fuzz)/'

# Every tracked .cpp and .h as .clang-format lays it out (generated files aside).
check-format:
	@./tools/deps.sh clang-format
	./tools/check-format.sh

# No include from a lower layer to a higher one (the list is in docs/style.md).
check-layers:
	@./tools/deps.sh
	./tools/check-layers.py

# Formats the C++ files changed since the last commit, or those named in FILES.
# Tables aligned by hand sit between `// clang-format off` and `// clang-format on`.
FILES ?= $(shell git diff --name-only --diff-filter=AM HEAD -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h')
format:
	@./tools/deps.sh clang-format
	$(if $(strip $(FILES)),clang-format -i $(FILES),@echo "nothing to format")

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) $(RELEASE)
