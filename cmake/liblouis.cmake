# liblouis as fetched by scripts/fetch_liblouis.sh. The program never uses a
# system-wide liblouis: the library is copied beside the executables (found
# through RPATH $ORIGIN) together with the tables of the same release.
set(LOUIS_ROOT ${CMAKE_SOURCE_DIR}/third_party/liblouis/root CACHE PATH "extracted liblouis")
file(GLOB _louis_libs ${LOUIS_ROOT}/usr/lib/*/liblouis.so.*.*)
if(NOT _louis_libs OR NOT EXISTS ${LOUIS_ROOT}/usr/include/liblouis/liblouis.h)
    message(FATAL_ERROR "liblouis not found in ${LOUIS_ROOT}; run scripts/setup.sh (make test does)")
endif()
list(GET _louis_libs 0 LOUIS_LIBRARY_REAL)
get_filename_component(_louis_libdir ${LOUIS_LIBRARY_REAL} DIRECTORY)
file(READ ${LOUIS_ROOT}/VERSION LOUIS_VERSION)
if(NOT EXISTS ${LOUIS_ROOT}/BUILD_ID)
    message(FATAL_ERROR "${LOUIS_ROOT} holds an unpatched liblouis; run scripts/setup.sh (make test does)")
endif()
string(STRIP "${LOUIS_VERSION}" LOUIS_VERSION)
message(STATUS "liblouis ${LOUIS_VERSION} from ${LOUIS_ROOT}")

add_library(louis SHARED IMPORTED GLOBAL)
set_target_properties(louis PROPERTIES
    IMPORTED_LOCATION ${_louis_libdir}/liblouis.so
    IMPORTED_SONAME liblouis.so.20
    INTERFACE_INCLUDE_DIRECTORIES ${LOUIS_ROOT}/usr/include)

file(GLOB _louis_runtime ${_louis_libdir}/liblouis.so.*)
add_custom_target(louis_runtime ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KELVARO_PROGRAM_DIR}/louis
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_louis_runtime} ${KELVARO_PROGRAM_DIR}/
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${LOUIS_ROOT}/usr/share/liblouis/tables
            ${KELVARO_PROGRAM_DIR}/louis/tables
    COMMENT "Placing liblouis ${LOUIS_VERSION} and its tables in the program folder")

# Executables in the program folder find liblouis beside themselves.
function(kelvaro_program_rpath target)
    set_target_properties(${target} PROPERTIES
        BUILD_WITH_INSTALL_RPATH ON
        INSTALL_RPATH "$ORIGIN")
    add_dependencies(${target} louis_runtime)
endfunction()

# The unpatched release the library was built from, for the differential test
# only (never in the program folder).
set(LOUIS_REFERENCE_ROOT ${CMAKE_SOURCE_DIR}/third_party/liblouis/reference CACHE PATH "unpatched liblouis")
file(GLOB _louis_reference_libs ${LOUIS_REFERENCE_ROOT}/usr/lib/*/liblouis.so.*.*)
if(NOT _louis_reference_libs)
    message(FATAL_ERROR "the unpatched liblouis is missing from ${LOUIS_REFERENCE_ROOT}; run scripts/setup.sh")
endif()
list(GET _louis_reference_libs 0 LOUIS_REFERENCE_LIBRARY)
