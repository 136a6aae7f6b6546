# The two commands of the README: `make run` plays, `make test` tests. Both install what is
# missing, configure, build and run.
.PHONY: all deps configure build run test asan-test bench validate format clean

ARGS ?=

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default

run: build
	@./build/maskrun $(ARGS)

test: build
	@ALSOFT_DRIVERS=null ctest --preset default

asan-test: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ALSOFT_DRIVERS=null ctest --preset asan

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j 4
	@rm -f build-bench/bench.log
	@for b in build-bench/bench/*; do echo "== $$b" | tee -a build-bench/bench.log; \
	  $$b --benchmark_repetitions=5 2>&1 | tee -a build-bench/bench.log; done
	@echo; echo "| figure | target | measured | ratio (measured / target) |"; echo "|---|---|---|---|"
	@awk -F'|' '$$1 == "TABLE" { printf "| %s | %s | %s | %s |\n", $$2, $$3, $$4, $$5 }' build-bench/bench.log

validate: build
	@./build/maskrun validate

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build build-asan build-bench
