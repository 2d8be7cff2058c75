# Helpers shared by every folder's CMakeLists.txt.

# korvel_placeholder(target): a folder whose code has not been written yet still
# provides its target, so that the dependency levels link the same way throughout.
function(korvel_placeholder target)
    add_library(${target} INTERFACE)
endfunction()

# korvel_test(NAME name SOURCES ... LIBS ... [DATABASE] [SCREEN file] [LABELS ...])
# A GoogleTest executable linked with tests/support. DATABASE makes its tests wait
# for the template database that the test run creates once. SCREEN gives the
# offscreen platform the screens of a configuration file instead of its own
# 800 x 600 (tests/support/screen-*.json).
function(korvel_test)
    cmake_parse_arguments(T "DATABASE" "NAME;SCREEN" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE test_support ${T_LIBS} GTest::gtest GTest::gmock)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(props "")
    if(T_DATABASE)
        list(APPEND props FIXTURES_REQUIRED template_db)
    endif()
    if(T_LABELS)
        list(APPEND props LABELS "${T_LABELS}")
    endif()
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES ${props})
    # The environment is a list of several variables, which test discovery would
    # split into separate properties; a script run after discovery sets it on
    # every discovered test of this executable instead.
    set(platform offscreen)
    if(T_SCREEN)
        set(platform "offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/${T_SCREEN}")
    endif()
    set(environment "QT_QPA_PLATFORM=${platform};KORVEL_TEMPLATE_DB=${KORVEL_TEMPLATE_DB};KORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake)
    file(GENERATE OUTPUT ${environment_script} CONTENT
        "foreach(test IN LISTS ${T_NAME}_TESTS)\n  set_tests_properties(\${test} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()

# korvel_system_library(target LIBS ...): a folder of the system's own code. Every
# .cpp/.h/.ui of the folder belongs to it, so that several units can be added to a
# folder side by side; the windows' .ui files are found in forms/.
function(korvel_system_library target)
    cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    if(NOT sources)
        korvel_placeholder(${target})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_LIBS})
    set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/forms)
endfunction()
