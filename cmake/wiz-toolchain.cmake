# Cross build for the GP2X Wiz: Debian's ARM EABI soft-float compiler
# (arm-linux-gnueabi, whose default is the armel baseline ARMv5TE with soft
# float) tuned for the console's ARM926EJ-S, and the armel libraries that
# scripts/console-setup.sh unpacks into VYN_ARMEL_ROOT.
#
#   cmake -S . -B build-wiz -DCMAKE_TOOLCHAIN_FILE=cmake/wiz-toolchain.cmake \
#         -DVYN_PLATFORM=wiz -DVYN_MEDIA_GENERATOR=<host-built vyn-media>
#
# scripts/console-build.sh does all of it.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

if(NOT VYN_ARMEL_ROOT)
  if(DEFINED ENV{VYN_ARMEL_ROOT})
    set(VYN_ARMEL_ROOT "$ENV{VYN_ARMEL_ROOT}")
  else()
    set(VYN_ARMEL_ROOT /opt/vyn-armel)
  endif()
endif()
set(VYN_ARMEL_ROOT "${VYN_ARMEL_ROOT}" CACHE PATH "the armel library folder made by scripts/console-setup.sh")
# try_compile projects read this file again and need the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VYN_ARMEL_ROOT)
if(NOT EXISTS "${VYN_ARMEL_ROOT}/usr/lib/arm-linux-gnueabi/pkgconfig/sdl.pc")
  message(FATAL_ERROR "The armel SDL libraries are not in ${VYN_ARMEL_ROOT}: run 'make console-setup' (as root) first.")
endif()

set(_vyn_cpu "-march=armv5te -mtune=arm926ej-s -mfloat-abi=soft")
# 64-bit file offsets and inode numbers on this 32-bit target: without them
# readdir and stat fail with EOVERFLOW on any file system that hands out
# 64-bit directory cookies or inode numbers (ext4 under emulation on a
# 64-bit kernel does; so do large cards with some file systems), and a
# folder would silently list as empty.
set(_vyn_lfs "-D_FILE_OFFSET_BITS=64")
set(CMAKE_C_FLAGS_INIT "${_vyn_cpu} ${_vyn_lfs}")
set(CMAKE_CXX_FLAGS_INIT "${_vyn_cpu} ${_vyn_lfs}")
# C and C++ runtime come from the cross compiler; the libraries' headers
# from the armel folder. The compiler would otherwise fall back on this
# machine's /usr/include, which holds amd64 headers.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${VYN_ARMEL_ROOT}/usr/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${VYN_ARMEL_ROOT}/usr/include")
# The libraries' own dependencies (libasound, libX11, libfreetype ...) must
# resolve at link time without being linked in. libstdc++ and libgcc go into
# the program itself: the console's firmware has far older ones.
set(_vyn_libdirs "${VYN_ARMEL_ROOT}/usr/lib/arm-linux-gnueabi:${VYN_ARMEL_ROOT}/lib/arm-linux-gnueabi:${VYN_ARMEL_ROOT}/usr/lib/arm-linux-gnueabi/pulseaudio")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-L${VYN_ARMEL_ROOT}/usr/lib/arm-linux-gnueabi -Wl,-rpath-link,${_vyn_libdirs} -static-libstdc++ -static-libgcc")

set(CMAKE_FIND_ROOT_PATH "${VYN_ARMEL_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the armel .pc files and puts the folder in front of
# the paths they give.
set(ENV{PKG_CONFIG_LIBDIR} "${VYN_ARMEL_ROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${VYN_ARMEL_ROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${VYN_ARMEL_ROOT}")
set(ENV{PKG_CONFIG_PATH} "")

# User-mode emulation runs the ARM programs here, on a model of the
# console's own core (ARM926), so that an instruction it lacks stops a test,
# with the armel folder as their root for the loader and the libraries.
find_program(VYN_QEMU_ARM qemu-arm)
if(VYN_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VYN_QEMU_ARM};-cpu;arm926;-L;${VYN_ARMEL_ROOT}")
endif()
