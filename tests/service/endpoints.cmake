# The routines of the service scripts: their small texts, and each routine over real HTTP against the
# reference service (fields as received, results, messages, job texts).
vl_add_test(service_endpoint_texts service
  SOURCES endpoints_texts_test.cpp
  LIBS vl_service vl_test_support)

vl_add_test(service_endpoints service
  SOURCES endpoints_fixture.cpp endpoints_submission_test.cpp endpoints_downloads_test.cpp endpoints_store_test.cpp
  LIBS vl_service vl_service_test_server vl_test_support)
add_dependencies(service_endpoints vellora-refservice)
# A client that never turns idle would leave the order waiting for ever: fail instead.
set_tests_properties(service_endpoints PROPERTIES TIMEOUT 300)
