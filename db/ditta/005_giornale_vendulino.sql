-- Company database, version 5.

-- The journal of an issue in progress keeps what names the receipt (date, register, total)
-- and the footer's values that its stock movement is made from, so that the next start can
-- report the receipt and finish the movement from the user's work rows.
ALTER TABLE VenduliniGiornale ADD COLUMN DataVendulino TIMESTAMP;
ALTER TABLE VenduliniGiornale ADD COLUMN Cassa VARCHAR(10);
ALTER TABLE VenduliniGiornale ADD COLUMN Totale DOUBLE PRECISION;
ALTER TABLE VenduliniGiornale ADD COLUMN Intest VARCHAR(30);
ALTER TABLE VenduliniGiornale ADD COLUMN MagCausale VARCHAR(10);
ALTER TABLE VenduliniGiornale ADD COLUMN Magazzino VARCHAR(10);
ALTER TABLE VenduliniGiornale ADD COLUMN Listino VARCHAR(10);
ALTER TABLE VenduliniGiornale ADD COLUMN Moneta VARCHAR(10);
ALTER TABLE VenduliniGiornale ADD COLUMN Cambio VARCHAR(30);
ALTER TABLE VenduliniGiornale ADD COLUMN MonOper VARCHAR(5);
ALTER TABLE VenduliniGiornale ADD COLUMN PrzIvato VARCHAR(5);
ALTER TABLE VenduliniGiornale ADD COLUMN NumDecMon INTEGER;
ALTER TABLE VenduliniGiornale ADD COLUMN NumDecMonGes INTEGER;
