"""Orders and payment: placing an order for courses and member packages, the WeChat Pay payment
text of an order, and the state of a payment.

Items (dataId, dataType)
    (88, 2)     course "有理数专题课"               (3101, 1)   chapter "第一章 有理数"
    (501, 3)    member package "年度会员"           (502, 3)    member package "季度会员"
    (89, 2)     already bought by every pupil       (503, 3)    an unfinished order exists for it
            both answered 10003
Coupons "C100" (courses and chapters only) and "C200" (member packages only); an empty coupon id
is none. Address ids "0" (none) and "7" (the pupil's address).

A new order gets the next id from 700001 on (per scope); "data" of the reply is that number.
Each payment-text request of an unpaid order hands out a new trade number "WX<order><nn>" with a
"code_url" "weixin://wxpay/bizpayurl?pr=P<trade number>" and names its order in "orderId". Paying is
simulated by POST /wxpay/scan with pr=P<trade number> (unsigned, outside the API): that trade and its
order become paid.

Orders every scope starts with (pupil 6160):
    790001  pending, trade "WX79000101" not paid
    790002  paid through trade "WX79000201"
    790003  mixed up: its payment text is the one of order 790002, and a state query for its trade
            "WX79000301" is answered with the paid state of trade "WX79000201"

Replies of the state query: a paid trade 10000 with {"out_trade_no","trade_state":"SUCCESS"}; an
unpaid one 11000 "订单未支付" with "trade_state" "NOTPAY".

Failures: a guest 43001; user 6169 (signed in elsewhere) 43002; a list that is not a JSON array of
objects with whole-number "dataId" and "dataType", an order id or trade number that is no number
or name, 40001; an unknown item, coupon, address, order or trade (also one of another user)
40004; a coupon for other items 40002; a payment text for a paid order 40005.
"""

import json

import standin

BAD_PARAMETER = 40001
COUPON_NOT_APPLICABLE = 40002
NOT_FOUND = 40004
ALREADY_PAID = 40005
LOGIN_INVALID = 43001
LOGIN_ELSEWHERE = 43002
ORDER_EXISTS = 10003
NOT_PAID = 11000

PUPIL_UID = "6160"
ELSEWHERE_UID = "6169"
FIRST_ORDER_ID = 700001

ITEMS = {
    (88, 2): "有理数专题课",
    (3101, 1): "第一章 有理数",
    (501, 3): "年度会员",
    (502, 3): "季度会员",
}
BOUGHT = {(89, 2): "课程已购买"}
OPEN_ORDER = {(503, 3): "存在未完成的订单"}

COUPONS = {"C100": (1, 2), "C200": (3,)}
ADDRESSES = {"0", "7"}


class Order:
    def __init__(self, order_id, uid, items, coupon, address):
        self.order_id = order_id
        self.uid = uid
        self.items = items
        self.coupon = coupon
        self.address = address
        self.paid = False
        self.trades = []          # trade numbers in the order they were handed out
        self.payment_of = None    # mixed-up order: the order whose payment text it answers with


class Trade:
    def __init__(self, trade_no, order, token):
        self.trade_no = trade_no
        self.order = order
        self.token = token
        self.paid = False
        self.answers_as = None    # mixed-up trade: the trade whose state it answers with


class Book:
    """Orders and trades of one scope."""

    def __init__(self):
        self.next_id = FIRST_ORDER_ID
        self.orders = {}
        self.trades = {}
        self.tokens = {}
        pending = self._seed(790001, [(501, 3)])
        self._trade(pending, "WX79000101")
        paid = self._seed(790002, [(88, 2)])
        paid_trade = self._trade(paid, "WX79000201")
        paid_trade.paid = paid.paid = True
        mixed = self._seed(790003, [(502, 3)])
        mixed.payment_of = paid
        self._trade(mixed, "WX79000301").answers_as = paid_trade

    def _seed(self, order_id, items):
        order = Order(order_id, PUPIL_UID, items, "", "0")
        self.orders[order_id] = order
        return order

    def _trade(self, order, trade_no):
        token = "P" + trade_no
        trade = Trade(trade_no, order, token)
        order.trades.append(trade_no)
        self.trades[trade_no] = trade
        self.tokens[token] = trade
        return trade

    def place(self, uid, items, coupon, address):
        order = Order(self.next_id, uid, items, coupon, address)
        self.orders[order.order_id] = order
        self.next_id += 1
        return order

    def new_trade(self, order):
        return self._trade(order, "WX%d%02d" % (order.order_id, len(order.trades) + 1))


def _book(req):
    return req.scope.state("orders-book", Book)


def _signed_in(req):
    if req.is_guest:
        raise standin.ApiError(LOGIN_INVALID, "登录已失效，请重新登录")
    if req.uid == ELSEWHERE_UID:
        raise standin.ApiError(LOGIN_ELSEWHERE, "账号已在其他设备登录")


def _whole_number(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _items_of(text):
    try:
        entries = json.loads(text)
    except ValueError:
        raise standin.ApiError(BAD_PARAMETER, "listJson is not JSON")
    if not isinstance(entries, list) or not entries:
        raise standin.ApiError(BAD_PARAMETER, "listJson must be a non-empty array")
    items = []
    for entry in entries:
        if (not isinstance(entry, dict) or not _whole_number(entry.get("dataId"))
                or not _whole_number(entry.get("dataType"))):
            raise standin.ApiError(BAD_PARAMETER, "every entry needs a numeric dataId and dataType")
        items.append((entry["dataId"], entry["dataType"]))
    return items


@standin.operation("/app/order/v2/get_order/v3", verbs=("POST",),
                   canonical=("listJson", "userAddressId", "userCouponId"))
def get_order(req):
    _signed_in(req)
    items = _items_of(req.arg("listJson", ""))
    coupon = req.arg("userCouponId", "")
    address = req.arg("userAddressId", "")
    for item in items:
        if item in BOUGHT:
            raise standin.ApiError(ORDER_EXISTS, BOUGHT[item])
        if item in OPEN_ORDER:
            raise standin.ApiError(ORDER_EXISTS, OPEN_ORDER[item])
        if item not in ITEMS:
            raise standin.ApiError(NOT_FOUND, "no item %d of type %d" % item)
    if address not in ADDRESSES:
        raise standin.ApiError(NOT_FOUND, "收货地址不存在")
    if coupon:
        if coupon not in COUPONS:
            raise standin.ApiError(NOT_FOUND, "优惠券不存在")
        if any(data_type not in COUPONS[coupon] for _, data_type in items):
            raise standin.ApiError(COUPON_NOT_APPLICABLE, "优惠券不可用于所选商品")
    with req.scope.lock:
        order = _book(req).place(req.uid, items, coupon, address)
    return order.order_id


@standin.operation("/app/tenpay/pay_queryCode", verbs=("POST",), canonical=("orderId",))
def pay_query_code(req):
    _signed_in(req)
    text = req.arg("orderId", "")
    if not text.isdigit() or not text.isascii():
        raise standin.ApiError(BAD_PARAMETER, "orderId must be a number")
    with req.scope.lock:
        book = _book(req)
        order = book.orders.get(int(text))
        if order is None or order.uid != req.uid:
            raise standin.ApiError(NOT_FOUND, "订单不存在")
        if order.payment_of is not None:
            order = order.payment_of
            trade = book.trades[order.trades[-1]]
        elif order.paid:
            raise standin.ApiError(ALREADY_PAID, "订单已支付")
        else:
            trade = book.new_trade(order)
        return {"orderId": order.order_id, "out_trade_no": trade.trade_no,
                "code_url": "weixin://wxpay/bizpayurl?pr=" + trade.token}


@standin.operation("/app/tenpay/order_query", verbs=("POST",), canonical=("out_trade_no",))
def order_query(req):
    _signed_in(req)
    trade_no = req.arg("out_trade_no", "")
    if not trade_no.isascii() or not trade_no.isalnum():
        raise standin.ApiError(BAD_PARAMETER, "out_trade_no is not a trade number")
    with req.scope.lock:
        trade = _book(req).trades.get(trade_no)
        if trade is None or trade.order.uid != req.uid:
            raise standin.ApiError(NOT_FOUND, "交易不存在")
        if trade.answers_as is not None:
            trade = trade.answers_as
        state = {"out_trade_no": trade.trade_no, "trade_state": "SUCCESS" if trade.paid else "NOTPAY"}
    if not trade.paid:
        raise standin.ApiError(NOT_PAID, "订单未支付", state)
    return state


@standin.operation("/wxpay/scan", verbs=("POST",), checked=False)
def scan(req):
    """The pupil pays the code: the trade of the token and its order become paid."""
    with req.scope.lock:
        trade = _book(req).tokens.get(req.arg("pr", ""))
        if trade is None:
            raise standin.ApiError(NOT_FOUND, "unknown payment code")
        trade.paid = trade.order.paid = True
        return {"out_trade_no": trade.trade_no}
