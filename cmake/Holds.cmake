cmake_minimum_required(VERSION 3.25)
# Every row a save holds until its commit, read from the program's sources: each call of
# db::Connection::rowLock and of the db::holdReferenced* helpers, listed below with what it holds
# and the test that meets it with two desks at once (a Delete of the row, or the change it holds
# off), which fails with that hold taken out. Fails when a source holds a row the list does not name, or the list names one no longer
# there, so that a new hold comes with its case. "own rows": the save's own records, no other
# table's. "open": no two-desk case meets it yet.
# cmake -DROOT=<source dir> -P Holds.cmake
set(_listed
  "accounts/accounttransfer.cpp|moveDocuments|own rows: the documents moved|accounts/tst_accounttransfer slipPressAndATransferOfItsPartyAtOnce"
  "accounts/chartofaccounts.cpp|numberHeld|Accounts: a number taken|accounts/tst_chartofaccounts proposalSavedBesideADeleteOfItsNumber (the delete first, with the Accounts turn of numbers::holdHighestGiven)"
  "admin/appconfig.cpp|checkAccounts|Accounts the configuration names|admin/tst_appconfig accountsCheckedAgainInsideTheWrite"
  "admin/employees.cpp|heldTypeRights|LoginTypes: a login's type|admin/tst_logininfo aLoginSavedAndACutOfItsTypeAtOnce (the employees window), rightsCutWhileANewLoginIsSaved (during the save)"
  "billing/slips.cpp|receiptAccount|ReceiptType of a slip|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (receipt types)"
  "database/accountdays.cpp|lockInKeyOrder|own rows: day totals, in key order before a whole rebuild|writers/tst_lockorder aWholeRebuildBesideASave"
  "database/accountdays.cpp|documentDayTotals|Voucher: the document changed, before its lines are read|writers/tst_lockorder oneDocumentChangedOnTwoDesks (update, delete)"
  "database/schema.cpp|sp_InsertIntoSessionBalances|Accounts of new balance rows|accounts/tst_chartofaccounts deleteAndZeroRowsOfASessionAtOnce"
  "frontdesk/checkin.cpp|holdGuestsInKeyOrder|none: asks whether the engine gives row locks|none"
  "frontdesk/checkin.cpp|holdGuestsInKeyOrder|Guest: every guest a check-in names|frontdesk/tst_twodesks guestsHeldInOneOrder"
  "frontdesk/checkin.cpp|refuseGoneReferences|Accounts: an updated check-in's party|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (customers, check-in update)"
  "frontdesk/checkin.cpp|refuseGoneReferences|Room of a check-in|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (rooms)"
  "frontdesk/checkin.cpp|refuseGoneReferences|Guest: an extra guest by key, held before in key order|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (guests, check-in, an extra guest by key) (with holdGuestsInKeyOrder)"
  "frontdesk/checkin.cpp|SaveMainGuest|Guest: the main guest as read, held before in key order|frontdesk/tst_twodesks deleteAndACheckInNamingTheGuestByNumber (main guest as read) (with holdGuestsInKeyOrder)"
  "frontdesk/checkout.cpp|holdInKeyOrder|own rows: the stay's documents|frontdesk/tst_checkout saveBesideATransferOfItsDocuments (the transfer first)"
  "frontdesk/guests.cpp|registeredOrInserted|Guest found by number|frontdesk/tst_twodesks deleteAndACheckInNamingTheGuestByNumber (main guest)"
  "frontdesk/stays.cpp|holdStayBeforeDocument|Voucher: a document's stay|frontdesk/tst_staydocuments updateMeetsTheStaysWriterAtOnce, billing/tst_slips and trade/tst_invoices updateAndACheckOutOfItsStayAtOnce (the windows' Update)"
  "frontdesk/stays.cpp|holdDocuments|own rows: the stay's documents|writers/tst_lockorder stayWriterWithOneDayTransfer (check-in update)"
  "inventory/frm_ItemsInfo.cpp|checkAtSave|Groups of an item|frontdesk/tst_twodesks aSaveAndADeleteOfTheRowItNamesAtOnce (items)"
  "inventory/parties.cpp|insertParty|Accounts: a party's heading|frontdesk/tst_twodesks aSaveAndADeleteOfTheRowItNamesAtOnce (customers)"
  "platform/login/logins.cpp|loginLetters|LoginInfo of the login pressing|writers/tst_decidedinwrite theLoginRowIsHeldUntilTheCommit"
  "shell/accountsdb.cpp|holdBalanceSession|SessionInfo of a new balance row|accounts/tst_sessioninfo aNewAccountAndTheSessionsPressAtOnce (delete, the delete first), anOpeningBalanceAndTheSessionsPressAtOnce (delete, the delete first)"
  "shell/accountsdb.cpp|holdAccount|Accounts: a document's party|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (customers, check-in)"
  "shell/accountsdb.cpp|holdAccounts|Accounts of a document's lines|vouchers/tst_vouchers_rules accountGoneOrMadeHeadingIsRefused"
  "shell/config.cpp|heldModifyBackDateVouchers|AppConfig: the back-date switch|frontdesk/tst_twodesks backDateSwitchHeldWhileThePressDecides"
  "shell/documentrules.cpp|readSessionDays|SessionInfo: a document's session|vouchers/tst_vouchers aReceiptAndTheSessionsPressAtOnce (delete and days, either first), accounts/tst_sessioninfo aNewAccountAndTheSessionsPressAtOnce (way back, the way back first)"
  "shell/documents.cpp|checkStoredLines|Accounts of the stored lines|vouchers/tst_vouchers aSaveAndADeleteOfItsCashAccountAtOnce, documents/tst_postedaccounts deleteOfAnAccountADocumentPostsTo"
  "shell/documents.cpp|checkStoredLines|Accounts of the header|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (customers, check-in) (with shell/accountsdb.cpp holdAccount), documents/tst_documents accountsStayHeldUntilTheCommit (the party on no line)"
  "shell/documents.cpp|DocumentStore::writeRemoval|VoucherCounters of the kind deleted|writers/tst_lockorder deleteAndASaveOfItsKind"
  "sms/billsms.cpp|saveBill|Accounts of a bill|sms/tst_accsms saveAndADeleteOfWhatTheBillNamesAtOnce (customer)"
  "sms/billsms.cpp|saveBill|Items of a bill|sms/tst_accsms saveAndADeleteOfWhatTheBillNamesAtOnce (item)"
  "trade/invoices.cpp|refuseMissingItems|Items of an invoice|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (items)"
)
file(GLOB_RECURSE _sources RELATIVE ${ROOT} ${ROOT}/*.cpp)
list(FILTER _sources EXCLUDE REGEX "^(build[^/]*|tests|bench)/")
list(REMOVE_ITEM _sources core/db.cpp)
set(_bad)
set(_found 0)
foreach(_f ${_sources})
  # By lines, a line's own semicolons and brackets kept out of the list's.
  file(READ ${ROOT}/${_f} _text)
  string(REPLACE ";" "," _text "${_text}")
  string(REPLACE "[" "(" _text "${_text}")
  string(REPLACE "]" ")" _text "${_text}")
  string(REPLACE "\n" ";" _lines "${_text}")
  list(FILTER _lines INCLUDE REGEX "(rowLock|holdReferencedRows?|holdReferencedValues?) *\\(")
  list(FILTER _lines EXCLUDE REGEX "^ *//")
  list(LENGTH _lines _n)
  math(EXPR _found "${_found} + ${_n}")
  set(_entries ${_listed})
  list(FILTER _entries INCLUDE REGEX "^${_f}\\|")
  list(LENGTH _entries _m)
  if(NOT _n EQUAL _m)
    list(APPEND _bad "${_f}: ${_n} in the source, ${_m} listed")
  endif()
endforeach()
foreach(_e ${_listed})
  string(REGEX REPLACE "\\|.*" "" _f "${_e}")
  if(NOT _f IN_LIST _sources)
    list(APPEND _bad "${_f}: listed, no such source")
  endif()
endforeach()
list(REMOVE_DUPLICATES _bad)
if(_bad)
  list(JOIN _bad "\n  " _text)
  message(FATAL_ERROR "Holds the list does not name as they stand:\n  ${_text}")
endif()
set(_open ${_listed})
list(FILTER _open INCLUDE REGEX "\\|open$")
list(LENGTH _open _o)
message(STATUS "${_found} holds listed, ${_o} without a two-desk case")
