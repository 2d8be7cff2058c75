# Makes the template database: a new file from the schema, then the fixture.
# Called by the test create_template_db with DBTOOL and DATABASE set.
file(REMOVE ${DATABASE})
get_filename_component(folder ${DATABASE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${DBTOOL} create ${DATABASE} --async-writes RESULT_VARIABLE created)
if(NOT created EQUAL 0)
    message(FATAL_ERROR "dbtool create ${DATABASE} failed")
endif()
execute_process(COMMAND ${DBTOOL} seed ${DATABASE} --fixture RESULT_VARIABLE seeded)
if(NOT seeded EQUAL 0)
    file(REMOVE ${DATABASE})
    message(FATAL_ERROR "dbtool seed ${DATABASE} --fixture failed")
endif()
