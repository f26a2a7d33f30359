# Build settings shared by every Velnora target, and the helpers that declare areas and tests.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# The presets link with lld: linking the test programs with the system linker took a large part of a
# build (about 4 s a program against 1 s).
if(VELNORA_LINKER)
    add_link_options(-fuse-ld=${VELNORA_LINKER})
endif()

# Floating-point results must not depend on whether the CPU fuses multiply-adds.
add_compile_options(-ffp-contract=off)

if(VELNORA_SANITIZE)
    add_compile_options(-fsanitize=${VELNORA_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${VELNORA_SANITIZE})
    if(VELNORA_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            add_compile_options(
                "-fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/clang-sanitizer-ignorelist.txt")
        endif()
    endif()
endif()

# Fuzz builds instrument all code for coverage (the fuzzer binaries add the libFuzzer runtime), so that
# the fuzzers can steer into the engine's parsers, not only into their own entry points.
if(VELNORA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

include(GNUInstallDirs)

find_package(Threads REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
find_package(Boost 1.74 REQUIRED)
find_package(Protobuf REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

# Flags for our own code; generated code links velnora_base only.
# Includes are written from the repository root, which the install keeps as include/.
add_library(velnora_base INTERFACE)
target_include_directories(velnora_base INTERFACE "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>"
                                                  "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
target_include_directories(velnora_base SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIRS})
target_link_libraries(velnora_base INTERFACE Threads::Threads Eigen3::Eigen Boost::headers
                      protobuf::libprotobuf-lite)
target_compile_features(velnora_base INTERFACE cxx_std_20)

add_custom_target(velnora_concurrency_tests)

add_library(velnora_warnings INTERFACE)
target_compile_options(velnora_warnings INTERFACE -Wall -Wextra -Wpedantic)
# Source paths in log lines and assertions are written from the repository root, not the build machine's.
target_compile_options(velnora_warnings INTERFACE "-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=")
# Warnings stop the build only where asked (the presets and CI): a user's build with another compiler
# or other flags must not fail on a warning that compiler adds.
if(VELNORA_WERROR)
    target_compile_options(velnora_warnings INTERFACE -Werror)
endif()
# Clang checks the lock annotations (engine/utils/tools/ThreadSafetyAnnotations.h): a member read or
# written without the lock that guards it is reported by every clang build of our own code (an error
# with VELNORA_WERROR). The beta
# group adds the check of the lock orders (VL_ACQUIRED_BEFORE / VL_ACQUIRED_AFTER).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(velnora_warnings INTERFACE -Wthread-safety -Wthread-safety-beta)
endif()
target_link_libraries(velnora_warnings INTERFACE velnora_base)

# velnora_add_area(<target> [FOUNDATION] [DEPS <targets>...])
# One static library per engine area, built from every source below the calling directory (an area
# without sources yet is an interface library). Every area sees the generated message classes of
# velnora_proto, which are generated before any area compiles.
#
# A FOUNDATION library (velnora_utils, velnora_geometry) is an ordinary library: it depends only on the
# libraries in its DEPS, never on a higher area, so that it and its tests link without the rest of the
# engine. Every other area links the foundation libraries and joins velnora_engine's link group (see
# engine/CMakeLists.txt).
function(velnora_add_area target)
    cmake_parse_arguments(ARG "FOUNDATION" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(ARG_FOUNDATION)
        set_property(GLOBAL APPEND PROPERTY VELNORA_FOUNDATION_LIBRARIES ${target})
    else()
        list(APPEND ARG_DEPS velnora_geometry velnora_utils)
        # Only libraries with code join the link group; a header-only area is linked plainly.
        if(sources)
            set_property(GLOBAL APPEND PROPERTY VELNORA_ENGINE_AREAS ${target})
        else()
            set_property(GLOBAL APPEND PROPERTY VELNORA_HEADER_AREAS ${target})
        endif()
    endif()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_link_libraries(${target} PUBLIC velnora_base velnora_proto ${ARG_DEPS} PRIVATE velnora_warnings)
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE velnora_base velnora_proto ${ARG_DEPS})
    endif()
endfunction()

# velnora_add_gtest(<target> LABELS <labels>... [SOURCES <files>...] [DEPS <targets>...]
#                   [LINK <libraries>...] [TIMEOUT <seconds>])
# A GoogleTest executable; without SOURCES it takes every *Test.cpp in the calling directory. It links
# velnora_engine, or with LINK only the libraries given (the foundation's tests link velnora_utils or
# velnora_geometry alone, so that a foundation test needing a higher area fails to link), and DEPS.
# Each test case becomes its own ctest entry carrying LABELS. Executables labelled "concurrency" are
# also collected under velnora_concurrency_tests, which the ThreadSanitizer preset builds. TIMEOUT gives
# each test case of the target a longer limit than the presets' default, for the few that replay long
# generated walks, and a cost as high: ctest starts the costliest tests first, and a clean tree has no
# timings of its own, so without it the longest walks would start last and finish alone.
function(velnora_add_gtest target)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;SOURCES;DEPS;LINK" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
    endif()
    if(NOT ARG_LINK)
        set(ARG_LINK velnora_engine)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} velnora_warnings GTest::gtest GTest::gmock
                          GTest::gtest_main ${ARG_DEPS})
    gtest_discover_tests(${target} TEST_LIST ${target}_TESTS DISCOVERY_TIMEOUT 60)
    # gtest_discover_tests splits list-valued properties, so the labels are set by a script that ctest
    # includes after the discovered tests.
    set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
    file(WRITE "${label_script}"
         "if(${target}_TESTS)\n"
         "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
         "endif()\n")
    if(ARG_TIMEOUT)
        file(APPEND "${label_script}"
             "if(${target}_TESTS)\n"
             "  set_tests_properties(\${${target}_TESTS} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT})\n"
             "endif()\n")
    endif()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_script}")
    if("concurrency" IN_LIST ARG_LABELS)
        add_dependencies(velnora_concurrency_tests ${target})
    endif()
endfunction()
