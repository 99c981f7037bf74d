# libyaml, as the target PkgConfig::YAML, for the code that reads and writes YAML documents.
# The POSIX build takes the system's (pkg-config yaml-0.1, Debian's libyaml-dev). The Windows
# build compiles libyaml's own source into a static library with the cross compiler: the source
# in BEX_LIBYAML_SOURCE, else Debian's, fetched once into the build tree's third_party folder
# (tools/fetch-libyaml.sh). Its warnings are its own: they neither show nor stop the build.
if(TARGET PkgConfig::YAML)
  return()
endif()

if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(YAML REQUIRED IMPORTED_TARGET GLOBAL yaml-0.1)
  return()
endif()

set(BEX_LIBYAML_SOURCE "" CACHE PATH "libyaml's source folder for the Windows build (empty: fetched)")
if(NOT BEX_LIBYAML_SOURCE)
  execute_process(
    COMMAND ${CMAKE_SOURCE_DIR}/tools/fetch-libyaml.sh ${CMAKE_BINARY_DIR}/third_party
    OUTPUT_VARIABLE bex_libyaml_dir OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE bex_libyaml_fetch)
  if(NOT bex_libyaml_fetch EQUAL 0 OR NOT EXISTS ${bex_libyaml_dir}/include/yaml.h)
    message(FATAL_ERROR "no libyaml source for the Windows build: give -DBEX_LIBYAML_SOURCE=DIR "
      "or add a deb-src entry (tools/install-deps.sh --windows)")
  endif()
  set(BEX_LIBYAML_SOURCE ${bex_libyaml_dir} CACHE PATH
    "libyaml's source folder for the Windows build (empty: fetched)" FORCE)
endif()

# The version the library reports, from its own build description.
file(STRINGS ${BEX_LIBYAML_SOURCE}/CMakeLists.txt bex_yaml_version_lines
  REGEX "^set *\\(YAML_VERSION_(MAJOR|MINOR|PATCH) [0-9]+\\)")
foreach(part MAJOR MINOR PATCH)
  set(bex_yaml_${part} 0)
  foreach(line ${bex_yaml_version_lines})
    if(line MATCHES "YAML_VERSION_${part} ([0-9]+)")
      set(bex_yaml_${part} ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()

enable_language(C)
file(GLOB bex_yaml_sources ${BEX_LIBYAML_SOURCE}/src/*.c)
add_library(bex_libyaml STATIC ${bex_yaml_sources})
target_include_directories(bex_libyaml SYSTEM PUBLIC ${BEX_LIBYAML_SOURCE}/include)
target_compile_definitions(bex_libyaml
  PUBLIC YAML_DECLARE_STATIC
  PRIVATE YAML_VERSION_MAJOR=${bex_yaml_MAJOR} YAML_VERSION_MINOR=${bex_yaml_MINOR}
    YAML_VERSION_PATCH=${bex_yaml_PATCH}
    YAML_VERSION_STRING="${bex_yaml_MAJOR}.${bex_yaml_MINOR}.${bex_yaml_PATCH}")
target_compile_options(bex_libyaml PRIVATE -w)
set_target_properties(bex_libyaml PROPERTIES COMPILE_WARNING_AS_ERROR OFF C_STANDARD 99)
add_library(PkgConfig::YAML INTERFACE IMPORTED GLOBAL)
target_link_libraries(PkgConfig::YAML INTERFACE bex_libyaml)
