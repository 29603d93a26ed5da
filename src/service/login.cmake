# The account session: login check, full login, funeral home details.
target_sources(vl_service PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/session_login.cpp
)

# The login dialog.
add_library(vl_service_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/login_dialog.cpp
)
target_link_libraries(vl_service_ui PUBLIC vl_service vl_frame_widgets Qt6::Widgets)
