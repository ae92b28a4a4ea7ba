// The coach in a real terminal (tmux, 80x25): see below.
