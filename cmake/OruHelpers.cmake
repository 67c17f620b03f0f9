# oru_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS l ...])
# One GoogleTest executable registered with CTest. Tests run with the source
# tree's test data at ORU_SOURCE_DIR and a scratch directory per run.
function(oru_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE
    ORU_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORU_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# The core libraries that tools, benchmarks and fuzz targets may link: every
# oru_* core target that exists at the point of the call.
function(oru_core_libs out)
  set(libs)
  foreach(t vwbridge_core oru_bridgeloader oru_base oru_app oru_lang oru_sqlite oru_richtext oru_dictd oru_userdict oru_userdict_import
            oru_engine oru_titles oru_titlecompiler oru_memo oru_library)
    if(TARGET ${t})
      list(APPEND libs ${t})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
