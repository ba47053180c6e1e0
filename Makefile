# make run   — set up, build, write the demo install folder and start the editor there
# make test  — set up, build and run every test (GUI tests on the offscreen platform)
# make test-asan   — every test but the fuzz replay, built with AddressSanitizer and UBSan
# make test-shuffled — the GUI tests in one process, shuffled anew SHUFFLED_REPEATS times, in that build
# make fuzz-replay — the fuzz targets over their seed corpus, in that same build
# make fuzz        — libFuzzer (clang) on each target for FUZZ_SECONDS; corpus in fuzz-corpus/
# make test-x11     — the GUI tests once more on a virtual X server (Xvfb)
# make format-check — whether every tracked source is formatted as .clang-format says
# make bench — optimised build and the benchmarks
# make windows — the Windows build (MinGW-w64, tested under Wine), as a zip in dist/
# make package — the Debian package in dist/ (CPack), built with Debian's build flags
# make package-check — the package, then lintian, desktop-file-validate and appstreamcli on it
# Each set-up step prints one line; its whole output goes to a log under build/logs.
PRESET ?= $(if $(CI),ci,dev)
BUILD  := build/$(PRESET)
DEMO   := $(CURDIR)/demo
# Parallel jobs of the build and the tests (the machine's cores unless said).
JOBS   ?= $(shell nproc 2>/dev/null || echo 4)
FUZZ_SECONDS ?= 60
# A latent crash that one shuffled order in a hundred meets is met about once in five CI runs.
SHUFFLED_REPEATS ?= 20
FUZZ_TARGETS := walk editors rebuild characters convert cp932 spell
FUZZ_CORPUS  := $(CURDIR)/fuzz-corpus
LOGS   := build/logs
STEP   := bash scripts/step.sh
TESTS  := bash scripts/run-tests.sh

.PHONY: all deps configure build demo run test test-x11 format-check bench windows package package-check clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@$(STEP) $(LOGS)/configure-$(PRESET).log "Configuring ($(PRESET))" cmake --preset $(PRESET)

build: configure
	@$(STEP) $(LOGS)/build-$(PRESET).log "Building ($(PRESET))" cmake --build --preset $(PRESET) -j $(JOBS)

# make run builds only the editor and the demo's writer, not the tests.
demo: configure
	@$(STEP) $(LOGS)/build-$(PRESET).log "Building the editor ($(PRESET))" \
	  cmake --build --preset $(PRESET) -j $(JOBS) --target yomikado-save-editor yomikado-make-demo
	@$(STEP) $(LOGS)/demo.log "Writing the demo install folder demo/" \
	  $(BUILD)/tests/demo/yomikado-make-demo "$(DEMO)"

run: demo
	@bash scripts/install-deps.sh run
	@bash scripts/run-editor.sh "$(CURDIR)/$(BUILD)/app/yomikado-save-editor" "$(DEMO)"

# One line per test program and the failures in full; ctest's whole output in the log.
test: build
	@$(TESTS) $(LOGS)/test-$(PRESET).log --preset $(PRESET) -j$(JOBS)

.PHONY: asan test-asan fuzz-replay fuzz
asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -- -j$(JOBS) --quiet >build/asan/build.log 2>&1 || { cat build/asan/build.log; exit 1; }

# As quiet as make test; a failed test's output holds its sanitizer report.
test-asan: asan
	@$(TESTS) $(LOGS)/test-asan.log --preset asan -LE fuzz -j$(JOBS)

# One process, one order after another (each one's seed stands in the output): what an
# earlier test leaves behind (a window, a timer, a reading thread) meets every later one.
.PHONY: test-shuffled
test-shuffled: asan
	@GTEST_REPEAT=$(SHUFFLED_REPEATS) $(TESTS) $(LOGS)/test-shuffled.log --preset asan -R '^ui_tests\.AllInOneProcessShuffled$$'

fuzz-replay: asan
	@$(TESTS) $(LOGS)/fuzz-replay.log --preset asan -L fuzz -j$(JOBS)

# Each target first runs its seeds (fresh from the fixture builder) and the corpus kept from
# earlier runs, then mutates for FUZZ_SECONDS; a failing input lands in fuzz-corpus/crashes/.
fuzz:
	@bash scripts/install-deps.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -- -j$(JOBS) --quiet
	@build/fuzz/tests/fuzz/yk-fuzz-seeds build/fuzz/seeds
	@mkdir -p $(FUZZ_CORPUS)/crashes
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_CORPUS)/$$t; \
	  build/fuzz/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_CORPUS)/crashes/$$t- \
	    $(FUZZ_CORPUS)/$$t build/fuzz/seeds/$$t 2>$(FUZZ_CORPUS)/$$t.log \
	    || { tail -40 $(FUZZ_CORPUS)/$$t.log; exit 1; }; \
	  echo "fuzz_$$t: $$(grep -E '^Done' $(FUZZ_CORPUS)/$$t.log)"; \
	done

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

windows:
	@bash scripts/windows/build.sh

# Debian's own compiler and linker flags (hardening included), as its packages are built.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	@bash scripts/install-deps.sh package
	@$(STEP) $(LOGS)/configure-package.log "Configuring (package)" cmake --preset package \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)"
	@$(STEP) $(LOGS)/build-package.log "Building (package)" cmake --build --preset package
	@$(STEP) $(LOGS)/cpack.log "Packing the Debian package into dist/" \
	  cpack --config build/package/CPackConfig.cmake
	@echo "dist/yomikado-save-editor_$$(cat build/package/package-version.txt)_$$(dpkg --print-architecture).deb"

package-check: package
	@bash scripts/package-check.sh

clean:
	rm -rf build demo dist
