// The catalogue pages of the desktop site as the client's home tab shows them. A page names its
// kind in <body data-page="...">; this script builds the page, defines the five page functions
// the client calls (each call is kept in `received` and reported to the site) and calls the
// client's bridge "Jorv" from its cards and buttons. Tests call callBridge(name, json) as well.
(function () {
  "use strict";

  var PAGES = {
    excellent: { title: "精品课程", note: "名师精讲 · 专题突破" },
    sync: { title: "同步辅导", note: "跟着课本一课一练" },
    dictation: { title: "听写", note: "单词与字词听写" },
    area: { title: "试题精讲", note: "新报试题逐题讲解" },
    answer: { title: "报纸答案", note: "新报每期答案" },
    listen: { title: "报纸听力", note: "新报听力音频" },
    search: { title: "搜索", note: "课程与专题" },
    mybuy: { title: "已购课程", note: "我购买的课程" },
    order: { title: "我的订单", note: "未完成与已完成的订单" }
  };

  var GRADES = { 1: "一年级", 2: "二年级", 3: "三年级", 4: "四年级", 5: "五年级", 6: "六年级",
                 654: "六年级(五四制)", 7: "七年级", 8: "八年级", 9: "九年级", 91: "中考" };
  var SUBJECTS = { 1: "语文", 2: "数学", 3: "英语", 4: "物理", 5: "化学", 6: "科学" };
  var CATEGORIES = { 101: "同步课程", 102: "专题精讲", 103: "名师答疑" };

  // Course cards: the ids of the stand-in's data set, one card for each way the client routes a
  // chosen course (by its plate).
  var CARDS = {
    list3101: { title: "第一章 有理数", meta: "七年级 · 数学 · 3 课时", glyph: "数", tag: "同步",
                colors: ["#2fb3ff", "#1565c0"],
                course: { courseId: 88, chapterId: 3101, plateId: 2, gradeId: 7 },
                extra: { id: "btn-buy-88", text: "购买", bridge: "receiveBuyNowByWeb",
                         json: { dataId: "88", dataType: "2", userCouponId: "", addressId: "" } } },
    details3102: { title: "第二章 整式", meta: "七年级 · 数学 · 单元导学", glyph: "式", tag: "辅导",
                   colors: ["#7c4dff", "#3f1dcb"],
                   course: { courseId: 77, chapterId: 3102, plateId: 1, gradeId: 7 },
                   extra: { id: "btn-buy-89", text: "购买", bridge: "receiveBuyNowByWeb",
                            json: { dataId: "89", dataType: "2", userCouponId: "", addressId: "" } } },
    dictation6101: { title: "七年级上 英语单词听写", meta: "七年级 · 英语 · Unit 1-2", glyph: "英", tag: "听写",
                     colors: ["#00bfa5", "#00796b"],
                     course: { courseId: 6101, chapterId: 6101, plateId: 8, gradeId: 7 },
                     extra: { id: "btn-saveas", text: "另存音频", bridge: "receiveSaveAsByWeb",
                              json: { courseId: 1002, plateId: 8, gradeId: 7,
                                      courseName: encodeURIComponent("七年级上 Unit 1 单词听写") } } },
    experts7: { title: "名师讲堂", meta: "七年级 · 学习方法", glyph: "师", tag: "名师",
                colors: ["#ff8a65", "#d84315"],
                course: { courseId: 0, chapterId: 0, plateId: 10, gradeId: 7 } },
    answers9: { title: "新报答案 第12期", meta: "七年级 · 数学周报", glyph: "报", tag: "答案",
                colors: ["#ffca28", "#f57f17"],
                course: { courseId: 0, chapterId: 0, plateId: 9, gradeId: 7 },
                extra: { id: "btn-savepic", text: "保存答案", bridge: "receiveSavePictureByWeb",
                         json: { newspaperId: "880001", newspaperCode: "七年级第12期答案", fileType: "png" } } },
    shopping5101: { title: "初一数学精讲", meta: "已购 · 2 讲", glyph: "精", tag: "已购",
                    colors: ["#26c6da", "#00838f"], purchased: true,
                    course: { courseId: 5101, chapterId: 5101, plateId: 9, gradeId: 7 } }
  };
  var CATALOGUE_CARDS = ["list3101", "details3102", "dictation6101", "experts7", "answers9"];

  // What the client called, in order: {fn, text}.
  window.received = [];

  function siteBase() {
    var path = location.pathname;
    var at = path.indexOf("/desktop/");
    return location.protocol + "//" + location.host + (at < 0 ? "/desktop/" : path.substring(0, at + 9));
  }

  function report(fn, text) {
    window.received.push({ fn: fn, text: text });
    try {
      var xhr = new XMLHttpRequest();
      xhr.open("POST", siteBase() + "received", true);
      xhr.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
      xhr.send("fn=" + encodeURIComponent(fn) + "&text=" + encodeURIComponent(text));
    } catch (e) {}
  }

  function parse(text) {
    try { return JSON.parse(text); } catch (e) { return null; }
  }

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // The bridge, once the page has loaded; null on a page that has none.
  function bridge() { return typeof Jorv === "undefined" ? null : Jorv; }

  window.callBridge = function (name, json) {
    var j = bridge();
    if (!j) return "no bridge";
    if (typeof j[name] !== "function") return "no method";
    if (json === undefined) j[name](); else j[name](typeof json === "string" ? json : JSON.stringify(json));
    return "ok";
  };

  function setChips(values) {
    var chips = document.getElementById("chips");
    chips.innerHTML = "";
    for (var i = 0; i < values.length; ++i)
      chips.appendChild(element("span", values[i].on ? "chip on" : "chip", values[i].text));
  }

  function showBanner(text) {
    var banner = document.getElementById("banner");
    banner.textContent = text;
    banner.style.display = text ? "block" : "none";
  }

  // --- the page functions the client calls ---

  window.receiveInfoByQt = function (text) {
    report("receiveInfoByQt", text);
    var info = parse(text);
    if (!info) return;
    var chips = [{ text: GRADES[info.gradeId] || ("年级 " + info.gradeId), on: true },
                 { text: SUBJECTS[info.knowledgeId] || ("学科 " + info.knowledgeId), on: true }];
    if (info.categoryId !== "" && info.categoryId !== undefined)
      chips.push({ text: CATEGORIES[info.categoryId] || "全部分类", on: true });
    if (info.newspaperCode) chips.push({ text: "期号 " + info.newspaperCode });
    setChips(chips);
    showBanner("");
  };

  window.receiveSearchInfoByQt = function (text) {
    report("receiveSearchInfoByQt", text);
    var info = parse(text);
    if (!info) return;
    setChips([{ text: "搜索：" + info.searchContent, on: true }]);
    buildCards(CATALOGUE_CARDS, info.searchContent);
  };

  window.receiveUserInfoByQt = function (text) {
    report("receiveUserInfoByQt", text);
    var info = parse(text);
    if (info) setChips([{ text: "学员 " + info.userId, on: true }]);
  };

  window.receiveOpenCourseDetailsByQt = function (text) {
    report("receiveOpenCourseDetailsByQt", text);
    var info = parse(text);
    if (info) showBanner("正在打开课程详情 · 课程 " + info.courseId);
  };

  window.receivePlayerPauseByQt = function () {
    report("receivePlayerPauseByQt", "");
  };

  // --- building the page ---

  function button(id, text, className, action) {
    var b = element("button", className, text);
    if (id) b.id = id;
    b.type = "button";
    b.onclick = action;
    return b;
  }

  function card(key) {
    var c = CARDS[key];
    var box = element("div", "card");
    box.id = "card-" + key;
    var cover = element("div", "cover", c.glyph);
    cover.style.background = "linear-gradient(135deg, " + c.colors[0] + " 0%, " + c.colors[1] + " 100%)";
    cover.appendChild(element("span", "tag", c.tag));
    box.appendChild(cover);
    var body = element("div", "body");
    body.appendChild(element("div", "title", c.title));
    body.appendChild(element("div", "meta", c.meta));
    var actions = element("div", "actions");
    var method = c.purchased ? "receiveYGCourseInfoByWeb" : "receiveCourseInfoByWeb";
    actions.appendChild(button("study-" + key, "开始学习", "primary", function () {
      window.callBridge(method, c.course);
    }));
    if (c.extra) {
      actions.appendChild(button(c.extra.id, c.extra.text, "", function () {
        window.callBridge(c.extra.bridge, c.extra.json);
      }));
    }
    body.appendChild(actions);
    box.appendChild(body);
    return box;
  }

  function buildCards(keys, filter) {
    var grid = document.getElementById("grid");
    grid.innerHTML = "";
    var shown = 0;
    for (var i = 0; i < keys.length; ++i) {
      var c = CARDS[keys[i]];
      if (filter && (c.title + c.meta).indexOf(filter) < 0) continue;
      grid.appendChild(card(keys[i]));
      ++shown;
    }
    if (!shown) {
      grid.appendChild(element("div", "empty", "没有找到相关课程，看看推荐的课程吧"));
      for (var k = 0; k < keys.length; ++k) grid.appendChild(card(keys[k]));
    }
  }

  function buildOrders() {
    var grid = document.getElementById("grid");
    grid.innerHTML = "";
    var table = element("table", "orders");
    var rows = [["订单号", "商品", "金额", "状态"], ["700001", "有理数专题课", "¥29.00", "待支付"],
                ["790002", "有理数专题课", "¥29.00", "已完成"]];
    for (var i = 0; i < rows.length; ++i) {
      var tr = element("tr");
      for (var j = 0; j < rows[i].length; ++j) tr.appendChild(element(i ? "td" : "th", "", rows[i][j]));
      table.appendChild(tr);
    }
    grid.appendChild(table);
  }

  function build() {
    var kind = document.body.getAttribute("data-page") || "excellent";
    var page = PAGES[kind] || PAGES.excellent;
    document.title = page.title;
    var root = element("div", "page");
    var head = element("div", "head");
    var h1 = element("h1", "", page.title);
    h1.appendChild(element("small", "", page.note));
    head.appendChild(h1);
    var tools = element("div", "tools");
    tools.appendChild(button("btn-openurl", "会员权益", "", function () {
      window.callBridge("receiveOpenUrlByWeb", { url: siteBase() + "view/vip/vip_rights.html" });
    }));
    tools.appendChild(button("btn-pause", "暂停播放", "", function () {
      window.callBridge("receivePlayerPause");
    }));
    tools.appendChild(button("btn-invalid", "登录已失效", "", function () {
      window.callBridge("receiveLoginInvalid");
    }));
    head.appendChild(tools);
    root.appendChild(head);
    var chips = element("div", "chips");
    chips.id = "chips";
    root.appendChild(chips);
    var banner = element("div", "banner");
    banner.id = "banner";
    root.appendChild(banner);
    var grid = element("div", "grid");
    grid.id = "grid";
    root.appendChild(grid);
    document.body.appendChild(root);
    if (kind === "order") buildOrders();
    else if (kind === "mybuy") buildCards(["shopping5101", "list3101"]);
    else buildCards(CATALOGUE_CARDS);
  }

  build();
})();
