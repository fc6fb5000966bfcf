"""The shared screen layout written to assets/art/layout.json."""

from art_common import *  # noqa: F403


def up(y_svg):
    """svg y (down) to layout y (up)."""
    return round(H - y_svg, 1)


def centre(rect_):
    x, y, w, h = rect_
    return [round(x + w / 2, 1), up(y + h / 2)]


def el(sprite, pos, **kw):
    d = {"sprite": sprite, "pos": [round(pos[0], 1), round(pos[1], 1)]}
    d.update(kw)
    return d


def build(sprites):
    lid_c = (LID_RECT[0] + LID_RECT[2] / 2, LID_RECT[1] + LID_RECT[3] / 2)
    customer = {
        "headCentre": [HEAD_C[0], up(HEAD_C[1])],
        "Head": el("customer/head0", centre(HEAD_RECT)),
        "Body": el("customer/body0_0", centre(BODY_RECT)),
        "Face": el("customer/face0_0", centre(FACE_RECT)),
        "Nose": el("customer/nose0_0", [NOSE_C[0], up(NOSE_C[1])]),
        "Cloth": el("customer/cloth_woman0", centre(CLOTH_RECT)),
        "EyeL": el("customer/eye0", [EYE_X[0], up(EYE_Y)]),
        "EyeR": el("customer/eye0", [EYE_X[1], up(EYE_Y)]),
        "BrowL": el("customer/eyebrow1_3", [EYE_X[0], up(BROWS_Y)]),
        "BrowR": el("customer/eyebrow1_3", [EYE_X[1], up(BROWS_Y)], mirror=True),
        "LidL": el("customer/eyelid1_3", [lid_c[0], up(lid_c[1])]),
        "LidR": el("customer/eyelid1_3", [W - lid_c[0], up(lid_c[1])], mirror=True),
        "EyeShineL": el("customer/EyeShine", [EYE_X[0] + 14, up(EYE_Y - 14)]),
        "EyeShineR": el("customer/EyeShine", [EYE_X[1] + 14, up(EYE_Y - 14)]),
        "Mouth": el("customer/mouth1_3", [MOUTH_C[0], up(MOUTH_C[1])]),
        "moustacheCentre": [540, up(MOUSTACHE_Y)],
        "faceTop": up(BROW_Y),
        "note": "The tree these parts make is built (and documented) by game/scenes/CustomerBuilder. "
                "All customer parts are drawn in screen pixels of the reference screen; each pos is where the "
                "sprite's pivot (its centre) goes when the head group stands at headCentre. 'mirror' means "
                "local scale x = -1. The Face sprite covers everything below faceTop inside the jaw, and Body "
                "covers the neck and shoulders, so hair pictures keep their dots out of both.",
    }
    photo = {"x": PHOTO_SCREEN[0], "y": PHOTO_SCREEN[1], "w": PHOTO_SCREEN[2], "h": PHOTO_SCREEN[3]}

    meter_y = 1830
    meter = {
        "root": {"pos": [540, meter_y], "scale": 2},
        "frame": el("play/meter_frame", [540, meter_y], child=0),
        "sadIcon": el("play/meter_icon_sad", [178, meter_y], progress="Left"),
        "happyIcon": el("play/meter_icon_happy", [902, meter_y], progress="Right"),
        "bar": el("play/meter_bar", [238, meter_y], child="2/0", localPos=[-151, 0], holderScale=0.36,
                  fullWidthOnScreen=round(835 * 0.36 * 2, 1)),
        "note": "root scale 2; the bar holder (child 2) has scale 0.36 so a bar width of 835 units spans "
                "835 x 0.36 x 2 = 601.2 screen pixels from the bar's left pivot; the frame's track fits it.",
    }
    dots_x = [560, 660, 760]
    level_row = {
        "levelParents": {"pos": [735, 1690]},
        "children": [el("play/level_track", [735, 1690])] +
                    [el("play/dot_small_off", [x, 1690], lit="play/dot_small_on") for x in dots_x] +
                    [el("play/dot_big_off", [900, 1690], lit="play/dot_big_on")],
        "label": el("play/level_label", [250, 1690], text=[250, 1694], textSize=44),
    }
    play = {
        "background": el("play/background", [540, 960]),
        "meter": meter,
        "levelRow": level_row,
        "touchpad": el("play/touchpad", [540, 290], dot=el("play/touchpad_dot", [540, 290])),
        "touchpadZoneTop": 0.3 * H,
        "clipperStart": [0.2 * W, 0.8 * H],
        "loseText": el("play/lose_panel", [540, 590], text=[540, 598], textSize=112, outline=8,
                       suggested="Oops! Try again",
                       note="over the shirt, below the chin: no hair layout reaches it"),
        "placeholder": el("play/welcome_sign", [520, 640], text=[520, 620], textSize=60, suggested="Welcome!",
                          note="stands in for a customer until the first one comes; over the shirt, clear of the "
                               "head where the first customer's hair and the hint finger show"),
        "coin": el("hud/coin_pulse", [905, 1290]),
        "customer": customer,
        "photoRect": photo,
        "hairSafeTop": up(320),
        "hairPictures": "assets/hair/pictures/*.svg are whole 1080 x 1920 screens in this layout, with the head "
                        "group at customer.headCentre; generated dot positions are screen pixels, so a stored "
                        "layout subtracts headCentre to get head-group-local positions. Moustache pictures are "
                        "drawn at their true place and size over the mouth too; the game scales the moustache "
                        "layout by 4 and anchors it at (0, 700) in Face, so their dots need dividing by 4 about "
                        "that anchor when stored.",
        "splash": el("play/splash", [540, 960], text=[540, 555], textSize=150, suggested="Snip Salon",
                     textFill=WHITE, outline=8),
        "splashBar": el("play/splash_track", [540, 410], fill="play/splash_fill", snip="play/splash_snip",
                        note="fills over the start-up wait; the scissors ride its end"),
    }
    # The HUD sits low, over the customer's shirt: every stored hair layout stays above y = 636 there, the
    # clipper's start (0.2 W, 0.8 H) is far above, and the open fold-outs keep clear of the touch pad.
    hud = {
        "btnSettings": el("hud/btn_settings", [100, 560]),
        "vibrationBtn": el("hud/vibration_off", [235, 560], note="starts inactive; slides in from x - 100"),
        "soundBtn": el("hud/sound_on", [365, 560], note="starts inactive; slides in from x - 100"),
        "btnShop": el("hud/btn_shop", [100, 400]),
        "btnCollection": el("hud/btn_collection", [100, 240], loveFill=el("hud/love_fill", [100, 238])),
        "goldPanel": el("hud/gold_panel", [890, 560], coin=el("hud/coin", [745, 560]),
                        text=[910, 560], textSize=46,
                        note="rests at the right edge so that +500 and +0.8 W both take it off screen"),
        "note": "clear of every stored hair layout, of the clipper at its start and of the touch pad",
    }
    # The card stays below the level row (y 1640 and up) so its ribbon leaves the label in view; the photo
    # has nothing over it; the offer row sits below the band where the flying hearts are born (0.3 H up), so
    # they never cross its button; the granted plate takes the offer row's place, over the spent button.
    win = {
        "root": {"pos": [540, 960]},
        "mask": el("win/mask", [540, 960], size=[W, H],
                   note="blocks the play screen while the panel is up; an invisible blocker, so the photo taken "
                        "under it is not dimmed"),
        "body": el("win/panel_body", [540, 810]),
        "dim": el("win/mask", [540, 810], size=[3 * W, 3 * H],
                  note="the body's own picture, centred on the card: dims the scene behind the card; it appears "
                       "with the card, after the photo is taken"),
        "ribbon": el("win/ribbon", [540, 1555], text=[540, 1565], textSize=58, suggested="Great cut!"),
        "photoFrame": el("win/photo_frame", [540, 1130]),
        "photo": {"pos": [540, 1150], "size": [600, 600]},
        "starCounter": el("win/star_counter", [420, 700], text=[450, 700], textSize=54),
        "heartTarget": el("win/heart_target", [700, 700]),
        "heart": el("win/heart", [540, 960], note="template, inactive"),
        "skinIcon": el("win/skin_icon_frame", [290, 440], icon={"pos": [290, 440], "size": [150, 150]}),
        "firstADSBtn": el("win/btn_free_skin", [650, 440], text=[685, 446], textSize=46, suggested="Free!"),
        "nextADSBtn": el("win/btn_watch_ad", [650, 440], text=[685, 446], textSize=46, suggested="Get it"),
        "nextLevelBtn": el("win/btn_next", [540, 205], text=[500, 211], textSize=50, suggested="Next"),
        "getSkinPanel": el("win/get_skin_panel", [540, 440], icon={"pos": [300, 440], "size": [150, 150]},
                           text=[610, 440], textSize=50, suggested="New clipper!",
                           note="covers the offer row once the clipper is granted"),
    }

    # Shop: the epic page is the left one (normalized position 0, where the shop first settles),
    # the common page the right one (1). Clipper k is child k of layoutOne; 0-7 common, 8-15 epic.
    # The cells are scaled by entryParts/scale (the icon keeps its 100 x 100 layout size), and the page area
    # is the grid's size; the panel reaches both screen edges and below the shop button, so no HUD button
    # shows at its edge.
    page_w, cols = 960, [120, 360, 600, 840]
    rows = [1158, 842]
    entries = []
    for k in range(16):
        page = 1 if k < 8 else 0
        i = k % 8
        x_in_page = cols[i % 4]
        entries.append({
            "clipper": k, "page": "common" if page == 1 else "epic",
            "contentX": round(page * page_w + x_in_page, 1),
            "posWhenShown": [round(60 + x_in_page, 1), rows[i // 4]],
            "bg": "shop/entry_bg" if page == 1 else "shop/entry_bg_epic",
            "icon": f"shop/icon{k}",
            "locked": f"shop/icon{k}_locked",
        })
    shop = {
        "panel": el("shop/panel", [540, 955]),
        "title": {"text": [540, 1556], "textSize": 52, "suggested": "Clippers"},
        # clear of the level row's crown dot, which stays in view above the panel
        "close": el("common/btn_close", [1000, 1545]),
        "tabEpic": el("shop/tab_off", [370, 1425], on="shop/tab_on", icon=el("shop/tab_icon_epic", [280, 1429]),
                      text=[400, 1429], suggested="Epic", calls="ChangeToEpicShop"),
        "tabCommon": el("shop/tab_off", [710, 1425], on="shop/tab_on", icon=el("shop/tab_icon_common", [620, 1429]),
                        text=[745, 1429], suggested="Common", calls="ChangeToCommonShop"),
        "viewport": {"pos": [540, 1000], "size": [960, 660], "content": [1920, 660]},
        "entries": entries,
        "entryParts": {
            "scale": 1.3,
            "icon": {"localPos": [0, 0], "size": [100, 100], "locked": "shop/entry_locked"},
            "highlight": el("shop/highlight", [0, 0]),
            "check": el("shop/entry_check", [62, 86]),
        },
        "pageDots": [el("shop/page_dot_off", [510, 625], on="shop/page_dot_on"),
                     el("shop/page_dot_off", [570, 625], on="shop/page_dot_on")],
        "buy": el("shop/btn_buy", [540, 460], text=[580, 466], textSize=46, suggested="Unlock"),
        "mask": el("win/mask", [540, 960], size=[W, H],
                   note="covers the whole shop, the close button included, while an unlock runs; an invisible blocker"),
    }
    coll_entries = [{"index": i, "pos": [590, round(160 + 117.5 + 235 * i, 1)]} for i in range(12)]
    collection = {
        "bg": el("collection/bg", [540, 960]),
        "title": el("collection/title_ribbon", [540, 1770], text=[540, 1776], textSize=56, suggested="My Salon"),
        "close": el("common/btn_close", [990, 1770]),
        "loveNum": el("collection/love_badge", [540, 1620], text=[570, 1620], textSize=50),
        "viewport": {"pos": [540, 850], "size": [960, 1380], "content": [960, 235 * 12 + 40]},
        "fadeTop": el("collection/view_fade", [540, 1505]),
        "fadeBottom": el("collection/view_fade", [540, 195], rotation=180),
        "progress": {"track": el("collection/progress_track", [110, 160], size=[64, 235 * 12 + 20]),
                     "bar": el("collection/progress_fill", [110, 160], size=[40, 35]),
                     "nodes": [el("collection/progress_node", [110, 160 + 235 * k]) for k in range(1, 13)]},
        "entries": coll_entries,
        "entryParts": {
            "bg": el("collection/entry_bg", [0, 0], lockedColor="#D9D3E0", unLockColor="#FFE3EE"),
            "frame": el("collection/entry_frame", [0, 0], child=0),
            "photo": el("collection/photo_placeholder", [-261, 0], child="0/0", size=[190, 190]),
            "photoLocks": [el("collection/lock_question", [0, 8]), el("collection/lock_padlock", [60, -58]),
                           el("collection/lock_stars", [0, 74])],
            "name": {"localPos": [100, 50], "child": "0/1", "textSize": 44,
                     "note": "anchored at (100, 50) of the frame; unlocking sets its anchored position to (0, -50), onto the frame's "
                             "name plate at (100, 0), where the name's lock sits too"},
            "nameLock": el("collection/name_lock", [0, -50], note="child of the name"),
        },
        "note": "entry i sits 235 i + 117.5 above the column's bottom, so the bar (pivot at its bottom, "
                "235 units per threshold) passes an entry exactly when its threshold is reached.",
    }
    vip = {
        "root": {"pos": [540, 1100]},
        "children": [el("vip/rays", [540, 1100]), el("vip/crown", [540, 1330]), el("vip/badge", [540, 1120]),
                     el("vip/sparkles", [540, 1120]),
                     el("vip/streak1", [0, 700], anchored=[-540, -400], rotation=30),
                     el("vip/streak2", [0, 480], anchored=[-540, -620], rotation=30)],
        "note": "children 0-3 start inactive; the streaks rest at the anchored positions (relative to the root) "
                "and sweep in to (0, y0 + 623.5) on a 1080-wide screen",
    }
    return {
        "about": "Positions of the main elements, in layout units of the 1080 x 1920 reference canvas (matched "
                 "by width). Origin bottom-left, x right, y up. 'pos' is where the sprite's pivot (see "
                 "manifest.json) lands on the screen; 'size' overrides the sprite's native size; 'text' is the "
                 "centre of a text label drawn by the engine; 'localPos' is relative to the parent's centre.",
        "font": "WenQuanYi Micro Hei",
        "textColor": OUT,
        "screen": [W, H],
        "play": play,
        "hud": hud,
        "winPanel": win,
        "shop": shop,
        "collection": collection,
        "vip": vip,
    }
