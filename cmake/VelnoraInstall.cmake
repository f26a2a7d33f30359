# The installed package: what a host links. `cmake --install <build tree> --prefix <dir>` installs
#
#   <dir>/include/{engine,platform,bridge,sdk}/...   the public headers and every project header they
#                                                    include (generated message headers among them), at
#                                                    the path the code includes it by
#   <dir>/lib/                                       the product libraries
#   <dir>/lib/cmake/Velnora/                         VelnoraConfig.cmake, its version file and targets
#
# so that a host writes find_package(Velnora CONFIG REQUIRED) and links Velnora::sdk, which brings every
# SDK library and, through them, the bridge, the platform stand-ins and the engine. Each product library
# is exported as Velnora::<name without "velnora_">. The product libraries are every library declared
# under engine/, platform/, bridge/ and sdk/ (a library added there is installed without a change here);
# tests, tools, benchmarks and fuzzers live elsewhere and are not installed.
#
# The configuration finds the packages that the libraries link (most of them privately, which a static
# library still passes on to its host), from the table in velnora_package_of below.

include(CMakePackageConfigHelpers)

# Appends to `out` every library target declared in `dir` or below it.
function(velnora_collect_libraries dir out)
    set(found ${${out}})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC|SHARED|INTERFACE)_LIBRARY$")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        velnora_collect_libraries("${subdir}" found)
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Sets `out` to the value of `key` in `table`, a list of KEY=VALUE entries; empty when it has none.
function(velnora_table_lookup table key out)
    set(value "")
    foreach(entry IN LISTS table)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 entry_key)
        if(entry_key STREQUAL key)
            list(GET pair 1 value)
        endif()
    endforeach()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Sets `out` to the find_dependency() call that provides the outside target `name` (a namespaced name, or
# a package's target of a plain name such as SQLiteCpp), empty when no known package provides it. ICU's
# components are added by the caller.
function(velnora_package_of name out)
    string(REGEX REPLACE "::.*" "" key "${name}")
    set(calls
        "Threads=Threads"
        "Eigen3=Eigen3 3.3 NO_MODULE"
        "Boost=Boost 1.74"
        "protobuf=Protobuf"
        "ICU=ICU"
        "PNG=PNG"
        "JPEG=JPEG"
        "CURL=CURL"
        "OpenSSL=OpenSSL COMPONENTS Crypto"
        "ZLIB=ZLIB"
        "SQLite=SQLite3"
        "SQLiteCpp=SQLiteCpp"
        "libzip=libzip"
        "nlohmann_json=nlohmann_json"
        "PahoMqttCpp=PahoMqttCpp")
    velnora_table_lookup("${calls}" "${key}" call)
    set(${out} "${call}" PARENT_SCOPE)
endfunction()

# The pkg-config modules behind the PkgConfig::<PREFIX> targets the libraries link, by prefix: the
# configuration looks each up again with pkg_check_modules, which makes the same imported target.
set(velnora_pkg_config_modules "LIBZIP=libzip" "MOSQUITTO=libmosquitto")

set(velnora_products "")
foreach(area engine platform bridge)
    velnora_collect_libraries("${PROJECT_SOURCE_DIR}/${area}" velnora_products)
endforeach()
set(velnora_sdk_libraries "")
velnora_collect_libraries("${PROJECT_SOURCE_DIR}/sdk" velnora_sdk_libraries)
list(APPEND velnora_products ${velnora_sdk_libraries})
if(VELNORA_SHARED_ENGINE)
    # The shared engine holds every area's objects; the area archives are only its ingredients.
    get_property(engine_parts GLOBAL PROPERTY VELNORA_ENGINE_AREAS)
    get_property(engine_headers GLOBAL PROPERTY VELNORA_HEADER_AREAS)
    get_property(engine_foundation GLOBAL PROPERTY VELNORA_FOUNDATION_LIBRARIES)
    list(REMOVE_ITEM velnora_products ${engine_parts} ${engine_headers} ${engine_foundation})
endif()

# The umbrella target a host links: every SDK library.
add_library(velnora_sdk INTERFACE)
target_link_libraries(velnora_sdk INTERFACE ${velnora_sdk_libraries})
add_library(Velnora::sdk ALIAS velnora_sdk)
list(APPEND velnora_products velnora_sdk)

# velnora_base and velnora_warnings are this tree's build settings, not products: the warnings stay in the
# tree, and each product that uses velnora_base carries for its host what velnora_base gives (the include
# root, C++20, the header libraries and the sanitizer's runtime) in place of a link to it.
set(velnora_base_for_hosts Threads::Threads Eigen3::Eigen Boost::headers protobuf::libprotobuf-lite)
foreach(target IN LISTS velnora_products)
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    if(NOT links)
        continue()
    endif()
    list(REMOVE_ITEM links velnora_warnings "$<LINK_ONLY:velnora_warnings>")
    list(FIND links velnora_base uses_base)
    if(uses_base GREATER_EQUAL 0)
        list(REMOVE_ITEM links velnora_base)
        list(APPEND links "$<BUILD_INTERFACE:velnora_base>")
        foreach(library IN LISTS velnora_base_for_hosts)
            list(APPEND links "$<INSTALL_INTERFACE:${library}>")
        endforeach()
        set_property(TARGET ${target} APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
                     "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
        set_property(TARGET ${target} APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)
        if(VELNORA_SANITIZE)
            set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_OPTIONS
                         "$<INSTALL_INTERFACE:-fsanitize=${VELNORA_SANITIZE}>")
        endif()
    endif()
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES "${links}")
endforeach()
# The umbrella a host links states C++20 too, whatever it links below.
target_compile_features(velnora_sdk INTERFACE cxx_std_20)

foreach(target IN LISTS velnora_products)
    string(REGEX REPLACE "^velnora_" "" export_name "${target}")
    set_target_properties(${target} PROPERTIES EXPORT_NAME "${export_name}")
endforeach()
install(TARGETS ${velnora_products} EXPORT VelnoraTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
# The headers a host includes (paths or globs under the source root): the start-up entry and the
# controllers' interfaces with their listeners and callbacks, the data types the controllers hand out,
# the live intake, the platform choices a host makes at start-up (sandbox, resources, server roots,
# developer switches), the test clock a host's test drives, the venue-directory reader for a local
# start, and the engine's shared state that a data-capture host reads for the recording's clock. These
# and the project headers they reach are installed (cmake/VelnoraInstallHeaders.cmake); the rest of the
# engine's headers are not.
set(velnora_public_headers
    sdk/api/CoreApi.h
    sdk/api/CoreInitCallback.h
    sdk/api/PropertyControllerInterface.h
    sdk/api/TestClock.h
    sdk/api/controllers/*Interface.h
    sdk/api/controllers/*Listener.h
    sdk/api/controllers/*Callback.h
    sdk/api/controllers/DownloadStatus.h
    sdk/api/controllers/LifecycleController.h
    sdk/api/controllers/SensorDataError.h
    sdk/api/controllers/VLRoutingDelegate.h
    sdk/api/listeners/*.h
    bridge/calc/*.h
    bridge/data/*.h
    bridge/wrapper/VLVelnoraLib.h
    platform/PlatformResources.h
    platform/PlatformSandbox.h
    sdk/network/VLUrlManager.h
    sdk/utility/DeveloperSettings.h
    sdk/utility/VLSdkBridgeServices.h
    sdk/store/VenueDirectory.h
    engine/core/Current.h)
install(CODE "set(VELNORA_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
set(VELNORA_BINARY_DIR \"${PROJECT_BINARY_DIR}\")
set(VELNORA_PUBLIC_HEADERS \"${velnora_public_headers}\")
set(VELNORA_INCLUDE_DESTINATION \"${CMAKE_INSTALL_INCLUDEDIR}\")")
install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/VelnoraInstallHeaders.cmake")

# The outside packages named in the exported link interfaces, each found once by the configuration.
set(velnora_dependencies "")
set(velnora_icu_components "")
set(velnora_pkg_config_calls "")
foreach(target IN LISTS velnora_products)
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    if(NOT links)
        continue()
    endif()
    string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?" names "${links}")
    foreach(name IN LISTS names)
        if(name MATCHES "^Velnora::")
            continue()
        endif()
        if(name MATCHES "^PkgConfig::(.+)$")
            set(prefix "${CMAKE_MATCH_1}")
            velnora_table_lookup("${velnora_pkg_config_modules}" "${prefix}" module)
            if(module)
                list(APPEND velnora_pkg_config_calls "${prefix} REQUIRED IMPORTED_TARGET ${module}")
            else()
                message(WARNING "The installed package cannot find ${name}, which ${target} links: add its "
                                "module to velnora_pkg_config_modules in cmake/VelnoraInstall.cmake")
            endif()
            continue()
        endif()
        velnora_package_of("${name}" call)
        if(NOT call AND NOT name MATCHES "::")
            # Our own targets, generator-expression words and plain system libraries.
            continue()
        elseif(NOT call)
            message(WARNING "The installed package cannot find ${name}, which ${target} links: add its "
                            "package to velnora_package_of in cmake/VelnoraInstall.cmake")
        elseif(call STREQUAL "ICU")
            string(REGEX REPLACE "^ICU::" "" component "${name}")
            list(APPEND velnora_icu_components ${component})
        else()
            list(APPEND velnora_dependencies "${call}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES velnora_dependencies)
set(VELNORA_FIND_DEPENDENCIES "")
foreach(call IN LISTS velnora_dependencies)
    string(APPEND VELNORA_FIND_DEPENDENCIES "find_dependency(${call})\n")
endforeach()
if(velnora_pkg_config_calls)
    list(REMOVE_DUPLICATES velnora_pkg_config_calls)
    string(APPEND VELNORA_FIND_DEPENDENCIES "find_dependency(PkgConfig)\n")
    foreach(call IN LISTS velnora_pkg_config_calls)
        string(APPEND VELNORA_FIND_DEPENDENCIES "pkg_check_modules(${call})\n")
    endforeach()
endif()
if(velnora_icu_components)
    list(REMOVE_DUPLICATES velnora_icu_components)
    list(JOIN velnora_icu_components " " components)
    string(APPEND VELNORA_FIND_DEPENDENCIES "find_dependency(ICU COMPONENTS ${components})\n")
endif()

set(velnora_config_dir "${CMAKE_INSTALL_LIBDIR}/cmake/Velnora")
install(EXPORT VelnoraTargets NAMESPACE Velnora:: DESTINATION "${velnora_config_dir}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/VelnoraConfig.cmake.in"
                              "${PROJECT_BINARY_DIR}/VelnoraConfig.cmake" INSTALL_DESTINATION "${velnora_config_dir}")
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/VelnoraConfigVersion.cmake"
                                 COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/VelnoraConfig.cmake" "${PROJECT_BINARY_DIR}/VelnoraConfigVersion.cmake"
        DESTINATION "${velnora_config_dir}")
