# make run   — set up, build, write the demo install folder and start the editor there
# make test  — set up, build and run every test (GUI tests on the offscreen platform)
# make test-x11     — the GUI tests once more on a virtual X server (Xvfb)
# make format-check — whether every tracked source is formatted as .clang-format says
# make bench — optimised build and the benchmarks
# Each set-up step prints one line; its whole output goes to a log under build/logs.
PRESET ?= $(if $(CI),ci,dev)
BUILD  := build/$(PRESET)
DEMO   := $(CURDIR)/demo
LOGS   := build/logs
STEP   := bash scripts/step.sh

.PHONY: all deps configure build demo run test test-x11 format-check bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@$(STEP) $(LOGS)/configure-$(PRESET).log "Configuring ($(PRESET))" cmake --preset $(PRESET)

build: configure
	@$(STEP) $(LOGS)/build-$(PRESET).log "Building ($(PRESET))" cmake --build --preset $(PRESET)

demo: build
	@$(STEP) $(LOGS)/demo.log "Writing the demo install folder demo/" \
	  $(BUILD)/tests/demo/yomikado-make-demo "$(DEMO)"

run: demo
	@bash scripts/install-deps.sh run
	@bash scripts/run-editor.sh "$(CURDIR)/$(BUILD)/app/yomikado-save-editor" "$(DEMO)"

test: build
	@ctest --preset $(PRESET)

test-x11: build
	@bash scripts/install-deps.sh check
	@bash scripts/test-x11.sh $(PRESET)-x11

format-check:
	@bash scripts/install-deps.sh check
	@git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
	@echo "Every tracked source is formatted as .clang-format says"

bench: deps
	@$(STEP) $(LOGS)/configure-bench.log "Configuring (bench)" cmake --preset bench
	@$(STEP) $(LOGS)/build-bench.log "Building (bench)" cmake --build --preset bench
	@bash scripts/bench.sh build/bench

clean:
	rm -rf build demo
