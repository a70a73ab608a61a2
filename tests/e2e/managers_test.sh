# Clipboard managers that take every copy over: each copy is converted once, never our own
# output again, whether the manager offers the text alone, every format or a changed text. A
# copy of the result made in the view itself is converted again. The same with Rich paste on,
# where our write offers text/html too.
source "$(dirname "$0")/lib.sh"
PEER=$2

# Holds until the view has stayed the same for a while: no conversion follows any more.
view_settles_at() {
    wait_for view_is "$1" || return 1
    sleep 1.5
    view_is "$1"
}

for rich in 0 1; do
    for kind in text all changed; do
        for delay in 0 300; do
            mkdir -p "$(dirname "$PROFILE")"
            printf '[Configuration]\nRichPaste=%s\n' "$rich" >"$PROFILE"
            start_snipmark
            start_peer manager "$kind" "$delay"
            toggle_spy

            copy_text 'a<b'
            view_settles_at '<PRE>a&lt;b</PRE>' ||
                fail "$kind manager ($delay ms, rich paste $rich): 'a<b' did not settle: view shows '$(view_text)'"
            # As we wrote it, or as the manager offers it again (the changed kind adds a space).
            [[ $(clipboard) =~ ^'<PRE>a&lt;b</PRE>'' '?$ ]] ||
                fail "$kind manager ($delay ms, rich paste $rich): clipboard holds '$(clipboard)'"

            # Ctrl+A, Ctrl+C in the view: the user's own copy of the HTML.
            xdotool key --clearmodifiers ctrl+a ctrl+c
            view_settles_at '<PRE>&lt;PRE&gt;a&amp;lt;b&lt;/PRE&gt;</PRE>' ||
                fail "$kind manager ($delay ms, rich paste $rich): the view's copy was not converted once: '$(view_text)'"

            copy_text 'x>y'
            view_settles_at '<PRE>x&gt;y</PRE>' ||
                fail "$kind manager ($delay ms, rich paste $rich): the next copy did not settle: '$(view_text)'"
            quit_snipmark
            end_owners
        done
    done
done
