# The libraries of the Windows program, static, from scripts/windows_deps.sh.
# Named as the Linux build names them, so that the rest of the build is one.
set(_p ${KELVARO_WINDOWS_PREFIX})
if(NOT EXISTS ${_p}/lib/liblouis.a)
    message(FATAL_ERROR "no cross-built libraries in ${_p}; run scripts/windows_deps.sh (make windows does)")
endif()

add_library(PkgConfig::ICU INTERFACE IMPORTED)
target_include_directories(PkgConfig::ICU INTERFACE ${_p}/include)
target_compile_definitions(PkgConfig::ICU INTERFACE U_STATIC_IMPLEMENTATION)
target_link_libraries(PkgConfig::ICU INTERFACE ${_p}/lib/libsicuin.a ${_p}/lib/libsicuuc.a ${_p}/lib/libsicudt.a)

add_library(PkgConfig::LIBZIP INTERFACE IMPORTED)
target_include_directories(PkgConfig::LIBZIP INTERFACE ${_p}/include)
target_compile_definitions(PkgConfig::LIBZIP INTERFACE ZIP_STATIC)
target_link_libraries(PkgConfig::LIBZIP INTERFACE ${_p}/lib/libzip.a ${_p}/lib/libz.a bcrypt advapi32)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${_p}/include)

add_library(Boost::filesystem INTERFACE IMPORTED)
target_include_directories(Boost::filesystem INTERFACE ${_p}/include)
# Boost 1.74's Process names an MSVC annotation that MinGW lacks, and uses
# DWORD without including windows.h.
target_compile_definitions(Boost::filesystem INTERFACE BOOST_ALL_NO_LIB BOOST_FILESYSTEM_STATIC_LINK=1
    WIN32_LEAN_AND_MEAN NOMINMAX __kernel_entry=)
target_link_libraries(Boost::filesystem INTERFACE ${_p}/lib/libboost_filesystem.a ws2_32 mswsock)

# Markdown (cmark) for the imports.
add_library(PkgConfig::CMARK INTERFACE IMPORTED)
target_include_directories(PkgConfig::CMARK INTERFACE ${_p}/include)
target_compile_definitions(PkgConfig::CMARK INTERFACE CMARK_STATIC_DEFINE)
target_link_libraries(PkgConfig::CMARK INTERFACE ${_p}/lib/libcmark.a)

# Web pages and EPUB (gumbo, from Debian's litehtml source).
add_library(PkgConfig::GUMBO INTERFACE IMPORTED)
target_include_directories(PkgConfig::GUMBO INTERFACE ${_p}/include/gumbo)
target_link_libraries(PkgConfig::GUMBO INTERFACE ${_p}/lib/libgumbo.a)

# PDF (poppler's C++ interface, patched for Windows; FreeType beneath it).
add_library(PkgConfig::POPPLER_CPP INTERFACE IMPORTED)
target_include_directories(PkgConfig::POPPLER_CPP INTERFACE ${_p}/include/poppler/cpp)
target_compile_definitions(PkgConfig::POPPLER_CPP INTERFACE POPPLER_CPP_STATIC_DEFINE)
target_link_libraries(PkgConfig::POPPLER_CPP INTERFACE
    ${_p}/lib/libpoppler-cpp.a ${_p}/lib/libpoppler.a ${_p}/lib/libfreetype.a ${_p}/lib/libz.a
    gdi32 advapi32 shell32)

# poppler-data's maps beside the program (received/pdf.cpp).
add_custom_target(poppler_runtime ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KELVARO_PROGRAM_DIR}/poppler
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${_p}/share/poppler ${KELVARO_PROGRAM_DIR}/poppler
    COMMENT "Placing poppler-data in the program folder")

# liblouis is linked in; its tables go into the program folder.
add_library(louis STATIC IMPORTED GLOBAL)
set_target_properties(louis PROPERTIES
    IMPORTED_LOCATION ${_p}/lib/liblouis.a
    INTERFACE_INCLUDE_DIRECTORIES ${_p}/include)
add_custom_target(louis_runtime ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KELVARO_PROGRAM_DIR}/louis
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${_p}/share/liblouis/tables ${KELVARO_PROGRAM_DIR}/louis/tables
    COMMENT "Placing the liblouis tables in the program folder")

function(kelvaro_program_rpath target)
    add_dependencies(${target} louis_runtime poppler_runtime)
endfunction()
