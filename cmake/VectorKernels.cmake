# SPDX-License-Identifier: GPL-3.0-or-later
# The model's vector kernels: xsimd (Debian's libxsimd-dev, header-only, so nothing to ship), one
# translation unit per instruction set. The baseline unit uses the architecture's default flags, so
# the plug-in runs on any x86-64 (SSE2) or arm64 (NEON) CPU; on x86-64 a second unit is built for
# AVX2 with FMA and chosen at run time when the CPU has it.
# Debian's xsimd package config names an xtl target it does not provide, so only the headers are used.
find_path(XSIMD_INCLUDE_DIR xsimd/xsimd.hpp REQUIRED)
add_library(ObelonXsimd INTERFACE)
target_include_directories(ObelonXsimd SYSTEM INTERFACE "${XSIMD_INCLUDE_DIR}")

add_library(ObelonVectorKernels OBJECT
    source/RubyKernelsBaseline.cpp
    source/RubyKernelDispatch.cpp
    source/HalfBandKernelsBaseline.cpp
    source/HalfBandKernelDispatch.cpp
    source/CpuFeatures.cpp)
target_link_libraries(ObelonVectorKernels PUBLIC ObelonXsimd)
set_target_properties(ObelonVectorKernels PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Optimised in every configuration: at -O0 the compiler would leave xsimd's helpers out of line, and
# the linker could then keep the AVX2 unit's copy of a helper for the baseline code too. The check
# below holds the AVX2 unit to that. No fused multiply-adds where the source has none, so the
# kernels round as the per-sample model does.
target_compile_options(ObelonVectorKernels PRIVATE -O2 -ffp-contract=off)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    target_sources(ObelonVectorKernels PRIVATE source/RubyKernelsAvx2.cpp source/HalfBandKernelsAvx2.cpp
        source/RubyKernelsAvx512.cpp)
    set_source_files_properties(source/RubyKernelsAvx2.cpp source/HalfBandKernelsAvx2.cpp
        PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
    set_source_files_properties(source/RubyKernelsAvx512.cpp
        PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma;-mavx512f;-mavx512dq;-mavx512vl")
    target_compile_definitions(ObelonVectorKernels PRIVATE OBELON_AVX2_KERNELS=1)
    set(OBELON_AVX2_KERNELS ON)
endif()

target_link_libraries(ObelonTubeCompressor PRIVATE ObelonVectorKernels)
