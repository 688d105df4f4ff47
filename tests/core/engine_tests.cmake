# The mailing engine, driving the built library against aiosmtpd.
add_library(engine_fixture STATIC engine_fixture.cpp engine_fixture_posix.cpp)
target_link_libraries(engine_fixture PUBLIC torvane_core test_support GTest::gtest)
torvane_add_test(core_job_log_test job_log_test.cpp LIBS torvane_core)
torvane_add_test(core_job_log_full_test job_log_full_test.cpp LIBS torvane_core)
torvane_add_test(core_in_flight_test in_flight_test.cpp LIBS torvane_core)
# engine_stop kills jobs sending in children of its own.
torvane_add_test(core_engine_stop_test engine_stop_test.cpp CHILD_STEPS LIBS engine_fixture)
foreach(name send_engine send_worker engine_cut_send engine_local_failure)
  torvane_add_test(core_${name}_test ${name}_test.cpp LIBS engine_fixture)
endforeach()
foreach(name send_engine send_worker engine_stop engine_cut_send engine_local_failure)
  add_dependencies(core_${name}_test Velnor)
  set_property(TEST core_${name}_test APPEND PROPERTY ENVIRONMENT "TORVANE_DNS_SERVER=127.0.0.1:1")
endforeach()
# A data folder on a small disk that fills up mid-job.
torvane_small_disk(core_engine_local_failure_test 4m)
# A relay with a certificate of its own: its fingerprint as openssl prints it.
target_link_libraries(core_send_worker_test PRIVATE test_authority)
# The engine's POP3 thread files requests from dovecot that a job then honours.
torvane_add_test(core_pop3_job_test pop3_job_test.cpp LIBS engine_fixture pop3_peers)
add_dependencies(core_pop3_job_test Velnor)
set_property(TEST core_pop3_job_test APPEND PROPERTY ENVIRONMENT "TORVANE_DNS_SERVER=127.0.0.1:1")
