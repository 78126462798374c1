#pragma once

#include "apoyo/backend_falso.h"
#include "marco/json/json.h"

#include <QHash>
#include <QString>
#include <QTest>
#include <functional>
#include <utility>

namespace nuvra::pruebas {

// Como el servidor de una escritura que reconoce la "Idempotency-Key": hace un registro por
// clave y una clave repetida recibe el que ya hizo. Mientras `primerIntento` sigue puesto,
// toda petición termina como dice `primera` (también el reenvío que hace el cliente HTTP por
// su cuenta cuando se corta la conexión): 0, hace el registro y corta la conexión sin
// contestar; un estado de error, no lo hace y contesta con él; 200, lo hace.
//
//     AltasPorClave altas{primera, [](const PeticionRecibida&, int n) { return Json{{"id", n}}; }};
//     backend_->responderCon("POST", "/ruta", altas.manejador());
struct AltasPorClave {
    // `respuesta`: lo que contesta el registro número n (desde 1) a la petición que lo pidió.
    AltasPorClave(int primera, std::function<Json(const PeticionRecibida&, int)> respuesta)
        : primera(primera), respuesta(std::move(respuesta)) {}

    int primera;
    std::function<Json(const PeticionRecibida&, int)> respuesta;
    bool primerIntento = true;
    QHash<QString, int> registros;

    BackendFalso::Manejador manejador() {
        return [this](const PeticionRecibida& p) {
            const QString clave = p.cabecera(QStringLiteral("Idempotency-Key"));
            if (primerIntento && primera >= 300) return RespuestaFalsa::texto(primera, QStringLiteral("No"));
            if (!registros.contains(clave)) registros.insert(clave, int(registros.size()) + 1);
            if (primerIntento && primera == 0) return RespuestaFalsa::corte();
            return RespuestaFalsa::json(200, respuesta(p, registros.value(clave)));
        };
    }
};

// Las filas de "el mismo intento otra vez tras el primero": con el desenlace en duda (la
// respuesta se perdió o el servidor cayó) lleva la misma clave y queda un solo registro; tras
// una respuesta clara es otra escritura con otra clave. Con `cola`, la escritura sin conexión
// queda en la cola con su clave y cuenta como hecha: otra igual es otra escritura.
inline void filasClaveTrasUnIntento(bool cola = false) {
    QTest::addColumn<int>("primera");
    QTest::addColumn<bool>("mismaClave");
    QTest::addColumn<int>("registros");
    if (cola)
        QTest::newRow("respuesta perdida, a la cola") << 0 << false << 2;
    else
        QTest::newRow("respuesta perdida") << 0 << true << 1;
    QTest::newRow("servidor caido") << 503 << true << 1;
    QTest::newRow("rechazado") << 422 << false << 1;
    QTest::newRow("hecho") << 200 << false << 2;
}

} // namespace nuvra::pruebas
