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
    add_library(${target} ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_LIBS})
    set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/forms)
endfunction()

# korvel_tree_targets(out dir): every target made in dir and the folders below it.
function(korvel_tree_targets out dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        korvel_tree_targets(below ${subdir})
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# korvel_links_to(out target wanted): whether target links wanted, directly or
# through the libraries it links. The answers are kept, since the same layers are
# asked about for every target above them.
function(korvel_links_to out target wanted)
    get_property(known GLOBAL PROPERTY korvel_links_${target}_${wanted} SET)
    if(known)
        get_property(answer GLOBAL PROPERTY korvel_links_${target}_${wanted})
        set(${out} ${answer} PARENT_SCOPE)
        return()
    endif()
    set(answer FALSE)
    get_target_property(type ${target} TYPE)
    set(libraries "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND libraries ${direct})
        endif()
    endif()
    get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
    if(usage)
        list(APPEND libraries ${usage})
    endif()
    foreach(library IN LISTS libraries)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
        if(library STREQUAL wanted)
            set(answer TRUE)
            break()
        endif()
        if(TARGET ${library})
            get_target_property(aliased ${library} ALIASED_TARGET)
            if(aliased)
                set(library ${aliased})
            endif()
            korvel_links_to(below ${library} ${wanted})
            if(below)
                set(answer TRUE)
                break()
            endif()
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY korvel_links_${target}_${wanted} ${answer})
    set(${out} ${answer} PARENT_SCOPE)
endfunction()

# korvel_target_kind(out target): what a target of the tree is built over, which
# decides its precompiled headers: "tests" (GoogleTest), "widgets" (Qt Widgets),
# "core" (Qt Core), or "" (a target without C++ sources of its own).
function(korvel_target_kind out target)
    set(kind "")
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        foreach(candidate IN ITEMS tests widgets core)
            set(wanted_tests GTest::gtest)
            set(wanted_widgets Qt6::Widgets)
            set(wanted_core Qt6::Core)
            korvel_links_to(links ${target} ${wanted_${candidate}})
            if(links)
                set(kind ${candidate})
                break()
            endif()
        endforeach()
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The test executables and their support code are compiled without optimisation and
# with line tables only: they are most of the build's compile time (GoogleTest's
# macros make large functions that -O2 and full debug information are slow over),
# while what they test, the system's libraries, keeps the build type's flags. A
# backtrace of a failing test still has its lines; set "-O0;-g" to step through
# a test with its variables.
set(KORVEL_TEST_COMPILE_OPTIONS "-O0;-g1" CACHE STRING
    "Compile options of the tests in optimised builds (after the build type's flags)")

# Precompiled headers: each C++ target of the tree reuses one of three
# (cmake/precompiled): the Qt Core set, the Qt Widgets set, or the test set with
# GoogleTest. Each is compiled once, by a target of its own whose flags are the
# ones the targets of its kind share (GCC refuses a header compiled with a macro or
# an optimisation level the source lacks, says so under -Winvalid-pch, and then
# reads the headers as text). Clang (the fuzz build) refuses such a header outright,
# so there they are off unless asked for.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(pch_default ON)
else()
    set(pch_default OFF)
endif()
option(KORVEL_PCH "Precompile the Qt, standard library and GoogleTest headers" ${pch_default})

# korvel_build_settings(): once every folder has made its targets, gives each C++
# target of the tree the settings of its kind: the tests' compile options and the
# precompiled header.
function(korvel_build_settings)
    korvel_tree_targets(targets ${CMAKE_SOURCE_DIR})
    if(KORVEL_PCH)
        set(source ${CMAKE_BINARY_DIR}/korvel_pch/korvel_pch.cpp)
        file(CONFIGURE OUTPUT ${source} CONTENT "// The source the precompiled headers are compiled beside.\n")
        set(libraries_core Qt6::Core)
        set(libraries_widgets Qt6::Widgets)
        set(libraries_tests Qt6::Widgets GTest::gtest)
        foreach(kind IN ITEMS core widgets tests)
            set(donor korvel_pch_${kind})
            add_library(${donor} OBJECT ${source})
            target_link_libraries(${donor} PRIVATE ${libraries_${kind}})
            set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
            korvel_use_precompiled_directory(${donor})
            target_precompile_headers(${donor} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<pch_${kind}.h$<ANGLE-R>>")
        endforeach()
        korvel_test_compile_options(korvel_pch_tests)
    endif()
    foreach(target IN LISTS targets)
        korvel_target_kind(kind ${target})
        if(kind STREQUAL "tests")
            korvel_test_compile_options(${target})
        endif()
        if(kind AND KORVEL_PCH)
            korvel_use_precompiled_directory(${target})
            target_precompile_headers(${target} REUSE_FROM korvel_pch_${kind})
        endif()
    endforeach()
endfunction()

function(korvel_test_compile_options target)
    target_compile_options(${target} PRIVATE
        "$<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:${KORVEL_TEST_COMPILE_OPTIONS}>")
endfunction()

# The precompiled headers are named with angle brackets and found through the include
# path, so that the compiler (and ccache, which hashes its preprocessed output) sees
# the same relative paths in every checkout that shares the cache.
function(korvel_use_precompiled_directory target)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/precompiled)
endfunction()

# korvel_install_programs(program ...): installs the programs into bin/ and every
# shared library of the tree they load, directly or through another, into the
# library folder their RPATH names. Called once every folder is added.
function(korvel_install_programs)
    install(TARGETS ${ARGN} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    korvel_tree_targets(targets ${CMAKE_SOURCE_DIR})
    set(libraries "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "SHARED_LIBRARY")
            continue()
        endif()
        foreach(program IN LISTS ARGN)
            korvel_links_to(loads ${program} ${target})
            if(loads)
                list(APPEND libraries ${target})
                break()
            endif()
        endforeach()
    endforeach()
    install(TARGETS ${libraries} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
