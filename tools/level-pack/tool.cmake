# The pack generator expands, checks and measures levels with the game's own classes; its
# pictures are data files next to it.
target_link_libraries(${tool} PRIVATE pellora_game)
target_compile_definitions(${tool} PRIVATE LEVEL_PACK_PICTURES_DIR="${dir}/pictures")
