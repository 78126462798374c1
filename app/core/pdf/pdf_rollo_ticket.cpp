/*
 * Works out page size, margins and width scale for ticket rolls from the roll width in
 * millimetres, and picks the ticket theme.
 */
#include "core/pdf/pdf_rollo_ticket.h"

#include "core/pdf/bloque_pdf.h"
#include "core/settings/app_settings_service.h"
#include "marco/registro.h"

namespace nuvra {

namespace {

constexpr double anchoRollo80 = 226.7716535433071;
constexpr double anchoRollo58 = 161.5748031496063;

} // namespace

QMarginsF margenRolloTicket(int anchoMm) {
    return anchoMm == 80 ? QMarginsF(7, 10, 7, 12) : QMarginsF(4, 8, 4, 10);
}

QSizeF formatoRolloTicket(int anchoMm) {
    return QSizeF(anchoMm == 80 ? anchoRollo80 : anchoRollo58, infinitoPdf);
}

double escalaRolloTicket(int anchoMm) {
    const QMarginsF m = margenRolloTicket(anchoMm);
    // For 58 this is 161.57 - 4 - 4 = 153.57 points, which over the 212.77 of the 80 roll gives a
    // scale of about 0.722.
    const double util = formatoRolloTicket(anchoMm).width() - m.left() - m.right();
    return util / (anchoRollo80 - 7 - 7);
}

QCoro::Task<TemaPdf> temaTicketSegunAjuste() {
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    const bool negritas = ajustes ? ajustes->ticketNegritas.value() : true;
    co_return co_await temaPdfTicket(negritas);
}

} // namespace nuvra
