#include "net/tcp_socket.h"
