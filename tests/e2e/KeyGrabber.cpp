// Holds Ctrl+Alt+Shift+S as another program's hot key would: a grab on the root window with and
// without CapsLock and NumLock. Prints "grabbed" once it holds them, then waits until killed.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, 's');
    if (!keycodes || keycodes[0] == XCB_NO_SYMBOL)
        return 1;
    // NumLock is Mod2 in the X server's default map.
    const uint16_t kModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT;
    const uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                      XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
    for (uint16_t locks : kLockVariants)
    {
        const xcb_void_cookie_t grab =
            xcb_grab_key_checked(connection, 1, root, static_cast<uint16_t>(kModifiers | locks),
                                 keycodes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, grab))
        {
            std::fprintf(stderr, "the grab failed with error %d\n", error->error_code);
            return 1;
        }
    }
    std::puts("grabbed");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    return 0;
}
