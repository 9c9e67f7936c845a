-- Company database, version 8.

-- The journal of an issue keeps, from the hand-off to the register on, the footer's values the
-- day's totals are posted from (the form of payment, the customer charged, the gross total, the
-- allowance and the advance, and whether the receipt comes from a retailer invoice), so that the
-- next start can post a receipt the register got while its till died before the totals.
ALTER TABLE VenduliniGiornale ADD COLUMN FormaPag INTEGER;
ALTER TABLE VenduliniGiornale ADD COLUMN ContoCliente VARCHAR(30);
ALTER TABLE VenduliniGiornale ADD COLUMN TotaleLordo DOUBLE PRECISION;
ALTER TABLE VenduliniGiornale ADD COLUMN Abbuono DOUBLE PRECISION;
ALTER TABLE VenduliniGiornale ADD COLUMN Anticipo DOUBLE PRECISION;
ALTER TABLE VenduliniGiornale ADD COLUMN FattDett VARCHAR(1);
