# Routines of the service scripts, and the small texts they send.
target_sources(vl_service PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/endpoint_call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/money.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memo_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stamp_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mail_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bug_report_routine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/submission_routines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/download_routines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue_routines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_routine.cpp
)
