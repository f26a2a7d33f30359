# Run by `cmake --install`: installs the public headers and every project header they include, directly
# or through others, each at the path the code includes it by; the engine's internals that no public
# header reaches stay out of the package. The closure is taken from the sources at install time, so a
# header that gains an include is installed with it without configuring again.
#
# Set by the install rules before this script runs:
#   VELNORA_SOURCE_DIR, VELNORA_BINARY_DIR  the source tree and the build tree (generated headers)
#   VELNORA_PUBLIC_HEADERS                  the entry points: paths or globs relative to the source tree
#   VELNORA_INCLUDE_DESTINATION             the include folder, relative to the install prefix

# The install script runs with the policies of no project: take this version's (IN_LIST and others).
cmake_policy(VERSION 3.25)

set(pending "")
foreach(pattern IN LISTS VELNORA_PUBLIC_HEADERS)
    file(GLOB matches RELATIVE "${VELNORA_SOURCE_DIR}" "${VELNORA_SOURCE_DIR}/${pattern}")
    if(NOT matches)
        message(FATAL_ERROR "No public header matches ${pattern}")
    endif()
    list(APPEND pending ${matches})
endforeach()

set(seen "")
set(files "")
while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST seen)
        continue()
    endif()
    list(APPEND seen "${header}")
    if(EXISTS "${VELNORA_SOURCE_DIR}/${header}")
        set(path "${VELNORA_SOURCE_DIR}/${header}")
    elseif(EXISTS "${VELNORA_BINARY_DIR}/${header}")
        set(path "${VELNORA_BINARY_DIR}/${header}")
    else()
        # A quoted include that is not ours (a dependency's header found on its include path).
        continue()
    endif()
    list(APPEND files "${header}=${path}")
    file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    get_filename_component(folder "${header}" DIRECTORY)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
        # Includes name paths from the source root; a name relative to the including file's folder is
        # taken as such when only it exists.
        if(NOT EXISTS "${VELNORA_SOURCE_DIR}/${included}" AND NOT EXISTS "${VELNORA_BINARY_DIR}/${included}"
           AND EXISTS "${VELNORA_SOURCE_DIR}/${folder}/${included}")
            set(included "${folder}/${included}")
        endif()
        list(APPEND pending "${included}")
    endforeach()
endwhile()

list(LENGTH files count)
message(STATUS "Installing ${count} headers reached by the public headers")
foreach(entry IN LISTS files)
    string(REGEX MATCH "^[^=]+" header "${entry}")
    string(REGEX REPLACE "^[^=]+=" "" path "${entry}")
    get_filename_component(folder "${header}" DIRECTORY)
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${VELNORA_INCLUDE_DESTINATION}/${folder}" TYPE FILE
         MESSAGE_LAZY FILES "${path}")
endforeach()
