# Cross build for the GP2X Wiz: fully static ARM EABI programs (ARMv5TE, soft
# float, tuned for the console's ARM926EJ-S) linked with musl and the
# console's own SDL, SDL_mixer, SDL_ttf and FreeType, all from the folder
# that scripts/console-libs.sh builds (VYN_WIZ_SYSROOT, default /opt/vyn-wiz).
#
#   cmake -S . -B build-wiz -DCMAKE_TOOLCHAIN_FILE=cmake/wiz-toolchain.cmake \
#         -DVYN_PLATFORM=wiz -DVYN_MEDIA_GENERATOR=<host-built vyn-media>
#
# scripts/console-build.sh does all of it.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

if(NOT VYN_WIZ_SYSROOT)
  if(DEFINED ENV{VYN_WIZ_SYSROOT})
    set(VYN_WIZ_SYSROOT "$ENV{VYN_WIZ_SYSROOT}")
  else()
    set(VYN_WIZ_SYSROOT /opt/vyn-wiz)
  endif()
endif()
set(VYN_WIZ_SYSROOT "${VYN_WIZ_SYSROOT}" CACHE PATH "the console library folder made by scripts/console-libs.sh")
# try_compile projects read this file again and need the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VYN_WIZ_SYSROOT)
if(NOT EXISTS "${VYN_WIZ_SYSROOT}/.stamp")
  message(FATAL_ERROR "The console libraries are not in ${VYN_WIZ_SYSROOT}: run 'make console-setup' (as root) first.")
endif()

# The wrappers add the CPU flags, musl's headers and start files, the C++
# library's shim and -static.
set(CMAKE_C_COMPILER "${VYN_WIZ_SYSROOT}/bin/arm-vyn-gcc")
set(CMAKE_CXX_COMPILER "${VYN_WIZ_SYSROOT}/bin/arm-vyn-g++")
set(CMAKE_AR arm-linux-gnueabi-ar CACHE FILEPATH "")
set(CMAKE_RANLIB arm-linux-gnueabi-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP arm-linux-gnueabi-strip CACHE FILEPATH "")
# What SDL, SDL_mixer and SDL_ttf need themselves, after every library the
# program names (static archives resolve left to right).
set(CMAKE_C_STANDARD_LIBRARIES "-lfreetype -lSDL -lpthread -lm")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lfreetype -lSDL -lpthread -lm")

set(CMAKE_FIND_ROOT_PATH "${VYN_WIZ_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the folder's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${VYN_WIZ_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")

# User-mode emulation runs the ARM programs here, on a model of the
# console's own core (ARM926), so that an instruction it lacks stops a test,
# and with the console's kernel release.
find_program(VYN_QEMU_ARM qemu-arm)
if(VYN_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VYN_QEMU_ARM};-cpu;arm926;-r;2.6.24")
endif()
