-- The outlets' price adjustments, the budget's import items and
-- their link to the budget items. Nothing here changes the figures of fixture.sql.

-- Shop 1 (place 2): retail +5 %, wholesale -3 %; shop 2 (place 3): retail +2.5 %.
INSERT INTO LISTPLACEADD (ID, IDPRICE, DELTAPRICE, TYPEPRICE) VALUES (2, 2, 5, 1);
INSERT INTO LISTPLACEADD (ID, IDPRICE, DELTAPRICE, TYPEPRICE) VALUES (2, 4, -3, 2);
INSERT INTO LISTPLACEADD (ID, IDPRICE, DELTAPRICE, TYPEPRICE) VALUES (3, 2, 2.5, 1);


-- Import items 1 and 2 are booked to the budget items "Аренда" and "Заработная
-- плата"; item 3 to none.
INSERT INTO LISTZATRATY (ID, TYPEID, NAME, CODE1C, IDGROUP) VALUES (1, '26.01', 'Аренда помещений', '00-001', 1);
INSERT INTO LISTZATRATY (ID, TYPEID, NAME, CODE1C, IDGROUP) VALUES (2, '26.02', 'Оплата труда', '00-002', 1);
INSERT INTO LISTZATRATY (ID, TYPEID, NAME, CODE1C, IDGROUP) VALUES (3, '44.01', 'Рекламные услуги', '00-003', 2);
INSERT INTO ZATRATYKEYLIST (ID, IDZ) VALUES (1, 1);
INSERT INTO ZATRATYKEYLIST (ID, IDZ) VALUES (2, 2);
COMMIT;
