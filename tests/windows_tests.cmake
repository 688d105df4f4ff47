# The tests of the Windows build (cmake/windows.cmake): the library's and the core's tests that need no network peer,
# and those whose peers Wine starts as Unix programs (tests/support/process_win32.cpp), run as PE programs under Wine
# in the build's own prefix. Tests not listed here are Linux-only for now; the reasons are below.

# The prefix with its warm wineserver: made and started before the first PE test, stopped after the last, so that no
# Wine process outlives the run.
add_test(NAME wine_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_prefix.sh start ${TORVANE_WINE_PREFIX} null)
add_test(NAME wine_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_prefix.sh stop ${TORVANE_WINE_PREFIX})
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

# torvane_add_test(NAME source... [CHILD_STEPS] LIBS lib...): one GoogleTest program, run under Wine.
function(torvane_add_test name)
  cmake_parse_arguments(ARG "CHILD_STEPS" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  # With CHILD_STEPS the program runs steps in children of its own (support/child_process.h), and has their main.
  if(ARG_CHILD_STEPS)
    set(main test_child)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE test_support ${ARG_LIBS} GTest::gtest ${main})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "TORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}" FIXTURES_REQUIRED wine)
endfunction()

add_subdirectory(support)

# Velnor.dll exports exactly the names of velnor.h and needs no runtime DLL.
add_test(NAME velnor_dll_check COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:Velnor>
         -DHEADER=${PROJECT_SOURCE_DIR}/velnor/velnor.h -P ${PROJECT_SOURCE_DIR}/cmake/windows/check_dll.cmake)

set(velnor ${CMAKE_CURRENT_SOURCE_DIR}/velnor)
set(core ${CMAKE_CURRENT_SOURCE_DIR}/core)
set(platform ${CMAKE_CURRENT_SOURCE_DIR}/platform)

# The platform's stand-ins, and the code page every executable starts with.
torvane_add_test(platform_code_page_test ${platform}/code_page_win32_test.cpp)
torvane_add_test(platform_base64_test ${platform}/base64_test.cpp LIBS platform)
torvane_add_test(platform_ini_bytes_test ${platform}/ini_bytes_test.cpp LIBS platform)
torvane_add_test(platform_ini_index_test ${platform}/ini_index_test.cpp LIBS platform)
torvane_add_test(platform_ado_variant_test ${platform}/ado/variant_test.cpp LIBS platform_ado)
torvane_add_test(platform_ado_connection_target_test ${platform}/ado/connection_target_test.cpp LIBS platform_ado)
torvane_add_test(platform_memory_window_test ${platform}/memory_window_test.cpp LIBS platform)
torvane_add_test(platform_file_io_test ${platform}/file_io_test.cpp LIBS platform)
torvane_small_disk(platform_file_io_test)
torvane_add_test(platform_system_seams_test ${platform}/system_seams_test.cpp LIBS platform)
torvane_add_test(platform_text_file_test ${platform}/text_file_test.cpp LIBS platform)
torvane_add_test(platform_ini_test ${platform}/ini_test.cpp LIBS platform)
torvane_add_test(platform_web_address_test ${platform}/web_address_test.cpp LIBS platform)
# A writer killed with TerminateProcess, started again as a child of the test program.
torvane_add_test(platform_ini_crash_test ${platform}/ini_crash_test.cpp CHILD_STEPS LIBS platform)
# DNS: the mail-host search from recorded answers; DnsQuery against dnsmasq on port 53 of a loopback address.
torvane_add_test(platform_dns_records_test ${platform}/dns_records_test.cpp LIBS platform_dns)
torvane_add_test(platform_dns_win32_test ${platform}/dns_win32_test.cpp LIBS platform_dns)

# The library: MIME, encodings, encoded words, header decoding, records.
torvane_add_test(velnor_mail_record_test ${velnor}/mail_record_test.cpp LIBS velnor_static)
torvane_add_test(velnor_base64_exports_test ${velnor}/base64_exports_test.cpp LIBS velnor_static)
torvane_add_test(velnor_smtp_client_test ${velnor}/smtp_client_test.cpp LIBS velnor_static)
torvane_add_test(velnor_mime_coder_test ${velnor}/mime/coder_test.cpp LIBS velnor_static)
torvane_add_test(velnor_mime_field_code_test ${velnor}/mime/field_code_test.cpp LIBS velnor_static)
torvane_add_test(velnor_mime_model_test ${velnor}/mime/mime_model_test.cpp LIBS velnor_static)
torvane_add_test(velnor_file_name_parameters_test ${velnor}/mime/file_name_parameters_test.cpp LIBS velnor_static)
torvane_add_test(velnor_mime_encoded_word_test ${velnor}/mime/encoded_word_test.cpp LIBS velnor_static)
torvane_add_test(velnor_charset_vectors_test ${velnor}/mime/charset_vectors_test.cpp LIBS velnor_static)
torvane_add_test(velnor_encode_mail_own_test ${velnor}/mime/encode_mail_own_test.cpp LIBS velnor_static)
torvane_add_test(velnor_encode_mail_bytes_test ${velnor}/mime/encode_mail_bytes_test.cpp LIBS velnor_static)
torvane_add_test(velnor_message_parts_test ${velnor}/mime/message_parts_test.cpp LIBS velnor_static)
# Header texts in every charset offered; Python's email package (a Linux program, run as a step of its own after
# the PE test) reads the messages it stores.
torvane_add_test(velnor_header_charsets_test ${velnor}/mime/header_charsets_test.cpp LIBS velnor_static)
set_property(TEST velnor_header_charsets_test APPEND PROPERTY
             ENVIRONMENT "TORVANE_HEADER_MESSAGES=${CMAKE_CURRENT_BINARY_DIR}/header_charsets")
set_property(TEST velnor_header_charsets_test APPEND PROPERTY FIXTURES_SETUP header_charset_messages)
add_test(NAME velnor_header_charsets_python
         COMMAND /usr/bin/python3 ${velnor}/mime/check_header_texts.py ${CMAKE_CURRENT_BINARY_DIR}/header_charsets)
set_tests_properties(velnor_header_charsets_python PROPERTIES FIXTURES_REQUIRED header_charset_messages)
# The library as the program loads it: Velnor.dll by its file name.
torvane_add_test(velnor_exports_test ${velnor}/exports_test.cpp LIBS platform)
target_compile_definitions(velnor_exports_test PRIVATE VELNOR_LIBRARY="$<TARGET_FILE_NAME:Velnor>")
add_dependencies(velnor_exports_test Velnor)
torvane_add_test(velnor_decode_header_test ${velnor}/decode_header_test.cpp LIBS velnor_static)
torvane_add_test(velnor_session_log_test ${velnor}/session_log_test.cpp LIBS velnor_static)
# Which TLS server certificates are accepted: the policy the Schannel code shares, with no TLS of its own.
torvane_add_test(velnor_tls_trust_test ${velnor}/tls_trust_test.cpp LIBS velnor_static)

# Plain TCP on Winsock against a peer the test plays on loopback.
add_library(velnor_test_peers STATIC ${velnor}/line_peer_win32.cpp)
target_link_libraries(velnor_test_peers PUBLIC test_support platform_dns)
torvane_add_test(velnor_socket_test ${velnor}/socket_test.cpp LIBS velnor_static velnor_test_peers)
# Files named outside ASCII, with UTF-8 as the process's code page and with the system's ANSI code page.
foreach(name velnor_file_names_test velnor_file_names_ansi_test)
  torvane_add_test(${name} ${velnor}/file_names_test.cpp LIBS velnor_static velnor_test_peers)
endforeach()
set_target_properties(velnor_file_names_ansi_test PROPERTIES TORVANE_ANSI_CODE_PAGE ON)
# Direct delivery by the domain's A records (DnsQuery here reads no MX or CNAME answer): dnsmasq, and SMTP servers the
# test plays on port 25, on loopback addresses apart from the Linux build's.
target_sources(velnor_test_peers PRIVATE ${velnor}/smtp_peers.cpp ${velnor}/mail_fixture.cpp)
target_link_libraries(velnor_test_peers PUBLIC velnor_static)
torvane_add_test(velnor_send_mail_direct_address_test ${velnor}/send_mail_direct_address_test.cpp
                 LIBS velnor_static velnor_test_peers)
target_compile_definitions(velnor_send_mail_direct_address_test PRIVATE TEST_NET="127.0.27")
set_property(TEST velnor_send_mail_direct_address_test APPEND PROPERTY ENVIRONMENT "TORVANE_DNS_SERVER=127.0.0.1:1")

# TLS on Schannel against openssl s_server, a Unix program that Wine starts (tests/velnor/unix_bridge.py), with the
# test authority in the prefix's machine Root store.
add_library(velnor_tls_peers STATIC ${velnor}/test_authority.cpp ${velnor}/test_authority_win32.cpp
            ${velnor}/unix_tool_win32.cpp ${velnor}/unix_peer_win32.cpp ${velnor}/tls_peer_win32.cpp
            ${velnor}/stream_peer.cpp)
target_link_libraries(velnor_tls_peers PUBLIC velnor_test_peers platform GTest::gtest crypt32 ws2_32)
torvane_add_test(velnor_tls_test ${velnor}/tls_test.cpp LIBS velnor_static velnor_tls_peers)
torvane_add_test(velnor_tls_verify_test ${velnor}/tls_verify_test.cpp LIBS velnor_static velnor_tls_peers)
# Reading and writing over both transports: records split across reads, the peer's close, the stop; SMTP and POP3
# replies held to their deadlines and size bounds.
torvane_add_test(velnor_connection_test ${velnor}/connection_test.cpp LIBS velnor_static velnor_tls_peers)
torvane_add_test(velnor_reply_reader_test ${velnor}/reply_reader_test.cpp LIBS velnor_static velnor_tls_peers)
# Delivery through a relay and the account test: aiosmtpd (plain, implicit TLS with AUTH LOGIN), and servers the test
# plays, on 127.0.0.1 with ports of the system's choice.
foreach(name send_mail_relay send_mail_script smtp_check)
  torvane_add_test(velnor_${name}_test ${velnor}/${name}_test.cpp LIBS velnor_static velnor_tls_peers)
  set_property(TEST velnor_${name}_test APPEND PROPERTY ENVIRONMENT "TORVANE_DNS_SERVER=127.0.0.1:1")
endforeach()
# The wire and command groups against postfix's smtpd, a Unix program that Wine starts, set up through root's shell
# in a folder under the Unix /tmp (tests/velnor/unix_peer.h).
target_sources(velnor_tls_peers PRIVATE ${velnor}/postfix_peer.cpp)
foreach(name send_mail_wire send_mail_pipelining)
  torvane_add_test(velnor_${name}_test ${velnor}/${name}_test.cpp LIBS velnor_static velnor_tls_peers)
  set_property(TEST velnor_${name}_test APPEND PROPERTY ENVIRONMENT "TORVANE_DNS_SERVER=127.0.0.1:1")
endforeach()
# POP3: the session table, servers the test plays that answer as no real server does, and dovecot, a Unix program
# that Wine starts, given a folder under the Unix /tmp (tests/velnor/unix_peer.h).
set(pop3 ${velnor}/pop3)
add_library(pop3_peers STATIC ${pop3}/script_peer.cpp ${pop3}/peer_socket_win32.cpp ${pop3}/dovecot_peer.cpp
            ${pop3}/message_tap_win32.cpp)
target_link_libraries(pop3_peers PUBLIC test_support platform velnor_tls_peers ws2_32)
foreach(name session script limits login dovecot)
  torvane_add_test(velnor_pop3_${name}_test ${pop3}/${name}_test.cpp LIBS velnor_static pop3_peers)
  set_property(TEST velnor_pop3_${name}_test APPEND PROPERTY ENVIRONMENT "TORVANE_DNS_SERVER=127.0.0.1:1")
endforeach()

# The core: records, the ini store, reports, personalisation, delimited text.
foreach(name address charset_password delimited_reader in_flight log_edit job_resend report_model report_store
        account_file job_file long_values pop3_mailbox_file recipients_list_file record_names store_delete web_text
        ini_access job_log job_report_build job_report_io localisation paths personalise product report_page
        text_format)
  torvane_add_test(core_${name}_test ${core}/${name}_test.cpp LIBS torvane_core)
endforeach()
# Velnor.dll beside the test program, as it is installed beside the program; and a copy of the program in a folder
# without it.
foreach(name binding binding_missing)
  torvane_add_test(core_${name}_test ${core}/${name}_test.cpp LIBS torvane_core)
  add_dependencies(core_${name}_test Velnor)
endforeach()
# A job under names outside ASCII: with UTF-8 as the process's code page, and with the system's ANSI code page, as
# on Windows before 10 1903 and in a program without the manifest that loads the library.
foreach(name core_file_names_test core_file_names_ansi_test)
  torvane_add_test(${name} ${core}/file_names_test.cpp LIBS torvane_core)
  add_dependencies(${name} Velnor)
endforeach()
set_target_properties(core_file_names_ansi_test PROPERTIES TORVANE_ANSI_CODE_PAGE ON)
# Steps killed with TerminateProcess; they are the test program started again as a child.
torvane_add_test(core_data_folder_test ${core}/data_folder_test.cpp CHILD_STEPS LIBS torvane_core)
torvane_add_test(core_report_journal_test ${core}/report_journal_test.cpp CHILD_STEPS LIBS torvane_core)
torvane_add_test(core_job_report_kill_test ${core}/job_report_kill_test.cpp CHILD_STEPS LIBS torvane_core)
# A data folder on a disk that fills up: a small tmpfs of its own, which Wine writes to as to a Windows disk.
torvane_add_test(core_small_disk_test ${core}/small_disk_test.cpp CHILD_STEPS LIBS torvane_core)
torvane_small_disk(core_small_disk_test)
# These write the program's files beside the test program: each gets a folder of its own.
foreach(name job_file localisation product report_page)
  set_target_properties(core_${name}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
endforeach()

# The mailing engine through Velnor.dll against aiosmtpd, a Unix program that Wine starts (tests/peers/smtp_peer.py),
# on ports the system picks; jobs killed with TerminateProcess in children of the test program.
add_library(engine_fixture STATIC ${core}/engine_fixture.cpp ${core}/engine_fixture_win32.cpp)
target_link_libraries(engine_fixture PUBLIC torvane_core test_support GTest::gtest)
torvane_add_test(core_engine_stop_test ${core}/engine_stop_test.cpp CHILD_STEPS LIBS engine_fixture)
foreach(name send_engine engine_cut_send engine_local_failure)
  torvane_add_test(core_${name}_test ${core}/${name}_test.cpp LIBS engine_fixture)
endforeach()
# Its TLS relay's certificate from the test authority.
torvane_add_test(core_send_worker_test ${core}/send_worker_test.cpp LIBS engine_fixture velnor_tls_peers)
# A data folder on a small disk that fills up mid-job.
torvane_small_disk(core_engine_local_failure_test 4m)
# The engine's POP3 thread files requests from dovecot that a job then honours.
torvane_add_test(core_pop3_job_test ${core}/pop3_job_test.cpp LIBS engine_fixture pop3_peers)
# The POP3 pass (its data folder on a small disk that fills up) and the library's POP3, account-test and header
# decoding exports through the binding, against dovecot and aiosmtpd.
foreach(name pop3_processing pop3_binding)
  torvane_add_test(core_${name}_test ${core}/${name}_test.cpp LIBS torvane_core pop3_peers)
endforeach()
torvane_small_disk(core_pop3_processing_test)
foreach(name send_engine send_worker engine_stop engine_cut_send engine_local_failure pop3_job pop3_processing
        pop3_binding)
  add_dependencies(core_${name}_test Velnor)
  set_property(TEST core_${name}_test APPEND PROPERTY ENVIRONMENT "TORVANE_DNS_SERVER=127.0.0.1:1")
endforeach()

# Databases on ODBC32: under Wine its calls reach the host's unixODBC, which reads the driver and data source entries
# the fixture writes (the Windows drivers' names standing for the host's drivers) and the database it makes.
set(odbc_fixture ${CMAKE_CURRENT_BINARY_DIR}/odbc)
set(odbc_sql ${PROJECT_SOURCE_DIR}/tests/data/odbc)
add_test(NAME odbc_win32_fixture COMMAND ${core}/odbc_win32_fixture.sh ${odbc_fixture}
         ${odbc_sql}/people.sql ${odbc_sql}/tables.sql ${odbc_sql}/notes.sql)
set_tests_properties(odbc_win32_fixture PROPERTIES FIXTURES_SETUP odbc_win32)
torvane_add_test(core_ado_odbc_win32_test ${core}/ado_odbc_win32_test.cpp LIBS torvane_core)
set_property(TEST core_ado_odbc_win32_test APPEND PROPERTY FIXTURES_REQUIRED odbc_win32)
set_property(TEST core_ado_odbc_win32_test APPEND PROPERTY ENVIRONMENT "TORVANE_ODBC_FIXTURE=${odbc_fixture}"
             "ODBCSYSINI=${odbc_fixture}" "ODBCINI=${odbc_fixture}/odbc.ini")

# Not yet in the Windows build:
# velnor_send_mail_direct_test: its MX and CNAME answers, which Wine 8's DnsQuery fails to read (9502,
#   DNS_ERROR_BAD_PACKET): its A-record cases run as velnor_send_mail_direct_address_test.
# demo_test: the demo program is not part of the Windows build.
# A server's renegotiation in the middle of a read: Wine 8's Schannel reports it (SEC_I_RENEGOTIATE) but then makes
#   no new ClientHello (InitializeSecurityContext answers SEC_E_INCOMPLETE_MESSAGE with nothing to send), so the
#   connection ends when the new handshake's time-out passes; s_server under TLS 1.3 (the Linux build's) has none to
#   test.
# velnor_mime_python_test, velnor_encode_mail_peers_test, velnor_encode_mail_test: their mail parsers are Linux
#   programs (Python, gmime, reformime, munpack) started by test/support/process.cpp (velnor_encode_mail_own_test
#   has the encoding tests that need none).
# core_report_journal_full_disk_test: a disk that takes a write up to any byte, made with a file size limit
#   (setrlimit), which Windows has not; core_small_disk_test fills a real disk on both systems.
# core_data_folder_home_test: the data home from XDG_DATA_HOME; on Windows it is the user's application data folder.
# core_store_read_only_test: a read-only tmpfs mount (as root) stands in for a data folder that cannot be written;
#   Wine enforces no access rights that a Windows form of it could set.
# core_shell_open_test, platform_web_address_open_test, core_product_posix_test, core_localisation_posix_test,
#   core_paths_data_home_test: the POSIX side of seams (xdg-open, XDG folders and autostart, locale variables).
# core_job_log_full_test, core_job_report_full_test, velnor_rfc822_zone_test: /dev/full, setrlimit, POSIX TZ rules.
# core_save_order_test: strace, a Linux program, watches what the saves ask of the system.
# velnor_decode_header_python_test, core_recipient_reader_test: start programs through the shell (Python, sqlite3).
# core_program_files_test: the program's files are not part of the Windows build.
# core_ado_odbc_test, core_ado_access_test, core_ado_excel_test: they make their databases and workbooks with
#   programs started through the shell (sqlite3, mdb-export, Python); core_ado_odbc_win32_test reads the same kinds
#   of source on ODBC32 (Excel has no ODBC driver under Wine).
# core_ado_value_text_test: the user's currency format from a POSIX locale built with localedef.

# The fuzz targets' seed corpora, replayed once each without libFuzzer. The reply readers' inputs reach them through
# a loopback connection (Windows has no socket pairs).
foreach(name base64 quoted_printable encoded_word mime_parser decode_header pop3_reply smtp_reply)
  add_executable(${name}_replay ${PROJECT_SOURCE_DIR}/fuzz/${name}_fuzz.cpp ${PROJECT_SOURCE_DIR}/fuzz/corpus_replay.cpp)
  if(name MATCHES "_reply$")
    target_sources(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/server_bytes_win32.cpp)
  endif()
  target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_replay PRIVATE velnor_static)
  add_test(NAME fuzz_${name}_replay COMMAND ${name}_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  set_tests_properties(fuzz_${name}_replay PROPERTIES FIXTURES_REQUIRED wine)
endforeach()
add_executable(text_file_replay ${PROJECT_SOURCE_DIR}/fuzz/text_file_fuzz.cpp ${PROJECT_SOURCE_DIR}/fuzz/corpus_replay.cpp)
target_link_libraries(text_file_replay PRIVATE torvane_core)
add_test(NAME fuzz_text_file_replay COMMAND text_file_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/text_file)
set_tests_properties(fuzz_text_file_replay PROPERTIES FIXTURES_REQUIRED wine)
# Not replayed here: html_drawer, window-free code compiled alike in both builds, which scripts/fuzz.sh runs.
