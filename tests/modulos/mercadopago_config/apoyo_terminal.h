/*
 * Shared support for the terminal tests: builders of JSON shaped like the server's answers, a
 * reader of the banner on screen, and a fixture that adds the payment client and a fake clock to
 * the sales fixture. Test classes inherit the fixture, calling montarTerminal() in init() and
 * desmontarTerminal() in cleanup().
 */
#pragma once

#include "apoyo/esperar.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "services/api_mercadopago_service.h"
#include "services/api_ventas_service.h"
#include "services/ventas/apoyo_ventas.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <chrono>

namespace nuvra::pruebas {

inline Json terminalJson(const char* id, bool pdv = true, const char* alias = "") {
    return Json{{"terminalId", id}, {"alias", alias}, {"modoOperacion", pdv ? "PDV" : ""}, {"activo", true}};
}

inline Json configTerminales(Json terminales) {
    return Json{{"config",
                 {{"cifradoDisponible", true},
                  {"configurado", true},
                  {"activo", true},
                  {"accessTokenEnmascarado", "APP_USR-****9f3a"},
                  {"webhookSecretEnmascarado", "****b7"},
                  {"terminales", std::move(terminales)}}}};
}

// The keys of extra are copied last, so they add to or replace the base: {"monto", 1500} replaces
// 150.
inline Json cobroMp(qint64 id, const char* estado, Json extra = Json::object()) {
    Json c{{"idPagoTerminal", id}, {"estado", estado}, {"monto", 150}, {"terminalId", "T1"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return Json{{"cobro", c}};
}

// Empty text also means that no banner is showing, so it can be polled without checking for null.
inline QString textoBannerMp() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return m ? m->texto() : QString();
}

// El servidor falso, la capa sin conexión real, los clientes de ventas y de la terminal
// (con una recepción corta para probar los tiempos agotados) y un reloj que solo avanza a
// mano.
class MontajeTerminal : protected MontajeVentas {
protected:
    static constexpr int recepcionCortaMs = 400;

    void montarTerminal() {
        montarVentas();
        Registro::instancia().poner(std::make_unique<ApiMercadoPagoService>(
            std::chrono::milliseconds(5000), std::chrono::milliseconds(recepcionCortaMs)));
        Registro::instancia().crear<ApiVentasService>();
        reloj_ = instalarRelojFalso();
    }
    // The banner and any leftover dialogs go before the services, so no dialog outlives what it
    // uses.
    void desmontarTerminal() {
        AppBanner::cerrarActual();
        borrarDialogosPrueba();
        desmontarVentas();
    }
    int filasOutbox() { return consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(); }

    std::shared_ptr<RelojFalso> reloj_;
};

} // namespace nuvra::pruebas
