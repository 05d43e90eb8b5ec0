# Peer programs of the sprite benchmark (bench/SpriteBench.cpp runs them beside the engine and
# prints the ratios): plain instanced OpenGL (SDL2 and GLEW, which the engine needs anyway) and
# SFML's vertex array, the latter only when SFML is installed (libsfml-dev; not needed otherwise).
# KTZ_SPRITE_PEERS: "name=path" entries separated by '|'.
add_executable(peer_instanced_sprites ${CMAKE_CURRENT_LIST_DIR}/InstancedSprites.cpp)
target_link_libraries(peer_instanced_sprites PRIVATE SDL2::SDL2 GLEW::GLEW OpenGL::GL)
set(KTZ_SPRITE_PEERS "instanced=$<TARGET_FILE:peer_instanced_sprites>")
set(KTZ_SPRITE_PEER_TARGETS peer_instanced_sprites)

find_package(SFML 2.5 COMPONENTS graphics window system QUIET)
if(SFML_FOUND)
  add_executable(peer_sfml_sprites ${CMAKE_CURRENT_LIST_DIR}/SfmlSprites.cpp)
  target_link_libraries(peer_sfml_sprites PRIVATE sfml-graphics sfml-window sfml-system OpenGL::GL)
  string(APPEND KTZ_SPRITE_PEERS "|sfml=$<TARGET_FILE:peer_sfml_sprites>")
  list(APPEND KTZ_SPRITE_PEER_TARGETS peer_sfml_sprites)
endif()
