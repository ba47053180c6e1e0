# make run   — set up, build, write the demo install folder and start the editor there
# make test  — set up, build and run every test (GUI tests on the offscreen platform)
# make bench — optimised build and the benchmarks
# make windows — the Windows build (MinGW-w64, tested under Wine), as a zip in dist/
PRESET ?= $(if $(CI),ci,dev)
BUILD  := build/$(PRESET)
DEMO   := $(CURDIR)/demo

.PHONY: all deps configure build demo run test bench windows clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

demo: build
	@$(BUILD)/tests/demo/yomikado-make-demo "$(DEMO)"

run: demo
	@bash scripts/install-deps.sh run
	@bash scripts/run-editor.sh "$(CURDIR)/$(BUILD)/app/yomikado-save-editor" "$(DEMO)"

test: build
	@ctest --preset $(PRESET)

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench
	@bash scripts/bench.sh build/bench

windows:
	@bash scripts/windows/build.sh

clean:
	rm -rf build demo dist
