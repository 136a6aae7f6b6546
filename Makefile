# The two commands of the README: `make run` plays, `make test` tests. Both install what is
# missing, configure, build what they need and run. `make run` builds only the executable.
.PHONY: all deps configure build build-game run test asan-test bench fuzz kill-test soak validate format format-check clean \
	web-deps web web-serve web-test web-size web-bench

ARGS ?=
# Parallel jobs of every build and of the test run (default: the machine's cores). On a shared
# machine pass fewer, e.g. `make test JOBS=4`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
export JOBS

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

build-game: configure
	@cmake --build --preset default -j $(JOBS) --target maskrun

run: build-game
	@./build/maskrun $(ARGS)

# Prints the failures in full and ctest's summary; the whole log is in build/test.log
# (TEST_LOG=full prints it as it runs).
TEST_LOG ?= short
test: build
	@ALSOFT_DRIVERS=null ./scripts/run-tests default build/test.log $(TEST_LOG)

# The leak checker's tracer crashed at exit in processes that had loaded the GL driver: it walks
# the dynamic TLS blocks it tracked through __tls_get_addr and met a stale one. Not tracking them
# (intercept_tls_get_addr=0) leaves the driver's thread-local blocks out of the scan and ends the
# crash. A test that still fails is run once more, so a crash of the checker itself does not fail
# the build while a real fault fails twice.
# The balance curve (780 whole levels played in one process) is left out here: under the
# sanitizers it takes longer than the rest of the suite together, and the same balance code runs
# under them in the smaller balance tests; `make test` holds the curve.
ASAN_EXCLUDE ?= ^Balance\.EveryLevelIsWon
asan-test: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ALSOFT_DRIVERS=null ./scripts/run-tests asan build-asan/test.log $(TEST_LOG) --repeat until-pass:2 -E '$(ASAN_EXCLUDE)'

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS) --target benches
	@rm -f build-bench/bench.log
	@for b in build-bench/bench/*; do echo "== $$b" | tee -a build-bench/bench.log; \
	  $$b --benchmark_repetitions=5 2>&1 | tee -a build-bench/bench.log; done
	@echo "== scripts/web-bench --table" | tee -a build-bench/bench.log; \
	  ./scripts/web-bench --table 2>&1 | tee -a build-bench/bench.log
	@echo; echo "| figure | target | measured | ratio (measured / target) |"; echo "|---|---|---|---|"
	@awk -F'|' '$$1 == "TABLE" { printf "| %s | %s | %s | %s |\n", $$2, $$3, $$4, $$5 }' build-bench/bench.log

# Each fuzz target for FUZZ_SECONDS (default 60); see docs/reliability.md.
FUZZ_SECONDS ?= 60
fuzz: deps
	@FUZZ_JOBS=$${FUZZ_JOBS:-$(JOBS)} ./scripts/fuzz $(FUZZ_SECONDS)

# SIGKILL the game at random moments KILLS times (default 300) and check the store each time.
KILLS ?= 300
kill-test: build-game
	@./scripts/kill-test $(KILLS)

# Play SOAK_LEVELS levels of the level list (default 1000) in one process and check that memory,
# objects and frame time stay flat; see docs/reliability.md.
SOAK_LEVELS ?= 1000
SOAK_FLAGS ?= --strict-time
soak: build-game
	@./scripts/soak $(SOAK_LEVELS) $(SOAK_FLAGS)

validate: build-game
	@./build/maskrun validate

format: deps
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

# Fails (and names the files) when a source file is not formatted; `make format` mends it.
format-check: deps
	@git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

# The web build (see README "Web build"): Debian's Emscripten builds build-web/page from the same
# sources; Bullet and SQLite are built once from Debian's source packages into build-web/deps.
# Emscripten's own tools need Debian's system folder of node modules in NODE_PATH.
WEB_ENV = NODE_PATH=$$(./scripts/web-node-path)
web-deps:
	@./scripts/install-deps --web
	@$(WEB_ENV) ./scripts/web-deps build-web/deps

web: web-deps
	@$(WEB_ENV) cmake --preset web >/dev/null
	@$(WEB_ENV) cmake --build --preset web -j $(JOBS)
	@echo "web: the page is in build-web/page (make web-serve serves it)"

# HOST=0.0.0.0 lets a phone on the same network open the page.
HOST ?= 127.0.0.1
PORT ?= 8000
web-serve: web
	@./scripts/web-serve build-web/page --host $(HOST) --port $(PORT)

# The compressed size of what the page loads; fails above 1.2 MB (gzip).
web-size: web
	@./scripts/web-size build-web/page

# Chromium headless plays the page (web/test/browser-test.mjs); screenshots go to build-web/shots.
web-test: web
	@cd web/test && node browser-test.mjs ../../build-web/page ../../build-web/shots

# Frames per second of the playground in headless Chromium beside the desktop's; load time.
web-bench: web build-game
	@./scripts/web-bench

clean:
	@rm -rf build build-asan build-bench build-fuzz build-web
