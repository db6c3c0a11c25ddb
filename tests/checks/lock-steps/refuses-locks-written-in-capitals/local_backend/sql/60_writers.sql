-- Keywords in capitals and names unquoted in any case, read as PostgreSQL reads them.
CREATE FUNCTION APP.HOLD_IN_CAPITALS(P_ORDER UUID, P_COUNT UUID) RETURNS VOID
LANGUAGE PLPGSQL AS $$
BEGIN
    PERFORM 1 FROM PUBLIC."ORDERS" WHERE ORDER_ID = P_ORDER FOR UPDATE;
    PERFORM APP.TAKE_COUNT_TURN(P_COUNT, FALSE);
    PERFORM 1 FROM "CLIENTS" C WHERE C.CLIENT_ID IS NULL FOR NO KEY UPDATE OF C;
END $$;

-- An unquoted name is the lower-case table: the kept shares are step 9, not the step 1 said here.
Create Function app.share_in_capitals(p_order uuid) Returns void
Language plpgsql As $$
Begin
    Perform App.Lock_Step(1, 'order:' || p_order);
    Perform 1 From APP.ORDER_FIGURES Where order_id = p_order For Key Share;
End $$;
