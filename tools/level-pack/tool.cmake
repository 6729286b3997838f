# The pack generator expands, checks and measures levels with the game's own classes.
target_link_libraries(${tool} PRIVATE pellora_game)
