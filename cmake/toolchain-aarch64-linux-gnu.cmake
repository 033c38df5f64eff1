# Cross-building for 64-bit ARM (Debian's arm64) on an amd64 Debian, from the distribution's own
# packages: the cross compiler of crossbuild-essential-arm64 and the arm64 libraries installed
# side by side through multiarch (qt6-base-dev:arm64, libgtest-dev:arm64, ...), so there is no
# separate sysroot: headers are in /usr/include, libraries in /usr/lib/aarch64-linux-gnu.
# Qt's code generators (moc, uic, rcc) run on the build machine: they come from the amd64 Qt
# tools, found through QT_HOST_PATH. Tests run under qemu-user (qemu-aarch64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(NT_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${NT_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${NT_CROSS_TRIPLET}-g++)
# Multiarch: find_package and find_library look in lib/aarch64-linux-gnu under the prefixes.
set(CMAKE_LIBRARY_ARCHITECTURE ${NT_CROSS_TRIPLET})
# pkg-config (used by Qt's and X11's find modules) must report the arm64 libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${NT_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

# The host Qt of the same version, whose tools generate code for the target build.
set(QT_HOST_PATH /usr CACHE PATH "Prefix of the build machine's Qt installation")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake CACHE PATH "CMake packages of the build machine's Qt")

# Target binaries run through the user-mode emulator. The arm64 C library installed through
# multiarch puts its dynamic loader where the binaries name it (/lib/ld-linux-aarch64.so.1), so
# the library prefix is the root itself: that keeps the loader and the libraries of one libc6, and
# no default prefix of qemu (the cross toolchain's /usr/aarch64-linux-gnu) mixes in another one.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# The Debian architecture of the package CPack builds here.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
