# VYN: the two commands of the README, and a few for developers.
#
#   make run     install what is missing, build, and start VYN on the demo card
#   make test    install what is missing, build with the sanitizers, run every test
#   make fuzz    fuzz every reader of card and language files for FUZZ_SECONDS each
#   make crash-check
#                cut every write path of VYN, its kit and its card tool before
#                each of its file-changing system calls in turn, and check the
#                card each cut leaves (make test runs a sample of it)
#   make console the console build: install the cross packages, build the
#                console's libraries (cached), build static ARM programs, check
#                them under emulation, make the card's package
#                (build-wiz/vyn-wiz.zip; see docs/console.md)
#   make console-vm-test
#                the console double: the package on a real ARM926 kernel in
#                qemu-system-arm -M versatilepb with the card as a FAT image:
#                the walk through every screen, the display and the probe on
#                the model of the console's display driver, the old-kernel run, a kill,
#                memory on a big card, and power cuts in every write path
#                (VYN_VM_CUTS per path, default 30; VYN_VM_CHECKS picks checks)
#   make console-crash-states
#                every crash state of every write path in the console double:
#                each path run once with qemu's log of the card's writes,
#                every card a power cut could leave built from it and checked,
#                on every kind of card image (make console-vm-test checks a
#                sample of them on the double's own card)
#   make bench   instructions per frame, start-up and memory on this machine
#   make bench-console  the same counted on the console's ARM926 under qemu
#                (docs/performance.md)

BUILD      ?= build
TESTBUILD  ?= build-test
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
SUDO       := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
DEMO_CARD  ?= $(abspath $(BUILD))/democard
FUZZBUILD  ?= build-fuzz
FUZZ_SECONDS ?= 600
WIZBUILD   ?= build-wiz
WIZHOSTBUILD ?= build-wiz-host
CONSOLE    := WIZBUILD="$(abspath $(WIZBUILD))" WIZHOSTBUILD="$(abspath $(WIZHOSTBUILD))" JOBS=$(JOBS) bash scripts/console-build.sh

.PHONY: all setup build run test crash-check demo-reset bench bench-console fuzz console console-setup console-test console-vm-test console-crash-states clean

all: build

setup:
	@$(SUDO) bash scripts/setup.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYN_TESTS=OFF

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@bash scripts/run.sh "$(abspath $(BUILD))" "$(DEMO_CARD)"

demo-reset: build
	rm -rf "$(DEMO_CARD)"
	@bash scripts/demo-card.sh "$(abspath $(BUILD))" "$(DEMO_CARD)"

test: setup
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DVYN_SANITIZE=ON
	cmake --build $(TESTBUILD) -j$(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j$(JOBS)

crash-check: setup
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DVYN_SANITIZE=ON
	cmake --build $(TESTBUILD) -j$(JOBS)
	bash tests/crash/crash_check.sh "$(abspath $(TESTBUILD))"

bench: build
	@bash scripts/bench.sh "$(abspath $(BUILD))"

# The console build's programs, counted under emulation.
bench-console: console-setup
	@$(CONSOLE) build
	@bash scripts/bench-console.sh "$(abspath $(WIZBUILD))"

fuzz: setup
	@bash tests/fuzz/run.sh all "$(abspath $(FUZZBUILD))" $(FUZZ_SECONDS)

console: console-setup
	@$(CONSOLE) all

console-setup: setup
	@$(SUDO) bash scripts/console-setup.sh

# The same without installing anything (the cross packages are in place).
console-test:
	@$(CONSOLE) all

VYN_VM_CUTS   ?= 30
VYN_VM_CHECKS ?= boot walk display probe seccomp kill memory cuts states
console-vm-test: setup
	@$(SUDO) env VYN_CONSOLE_VM=1 bash scripts/console-setup.sh
	@$(CONSOLE) build
	@$(CONSOLE) package
	@VYN_VM_CUTS=$(VYN_VM_CUTS) WIZBUILD="$(abspath $(WIZBUILD))" WIZHOSTBUILD="$(abspath $(WIZHOSTBUILD))" \
		bash tests/vm/run.sh $(VYN_VM_CHECKS)

console-crash-states: setup
	@$(SUDO) env VYN_CONSOLE_VM=1 bash scripts/console-setup.sh
	@$(CONSOLE) build
	@$(CONSOLE) package
	@VYN_VM_STATES_EVERY=1 VYN_VM_STATES_STARTS=$${VYN_VM_STATES_STARTS:-3} \
		VYN_VM_STATES_CARDS="$${VYN_VM_STATES_CARDS:-$$(bash tests/vm/card-images.sh --kinds)}" WIZBUILD="$(abspath $(WIZBUILD))" \
		WIZHOSTBUILD="$(abspath $(WIZHOSTBUILD))" bash tests/vm/run.sh states

clean:
	rm -rf $(BUILD) $(TESTBUILD) $(FUZZBUILD) $(WIZBUILD) $(WIZHOSTBUILD)
