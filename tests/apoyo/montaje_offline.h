#pragma once

#include "core/offline/connectivity_service.h"
#include "core/offline/fuente_red.h"
#include "core/offline/offline_db.h"

#include <QString>
#include <QVariant>
#include <stdexcept>

namespace nuvra::pruebas {

// Red del sistema a voluntad de la prueba.
class FuenteRedFalsa : public FuenteRed {
    Q_OBJECT
public:
    bool red = true;
    bool fallar = false;
    int consultas = 0;

    bool hayRed() override {
        ++consultas;
        if (fallar) throw std::runtime_error("sin respuesta del sistema");
        return red;
    }
    void cambiar(bool hay) {
        red = hay;
        Q_EMIT redCambio();
    }
};

// Un archivo de base local dentro de la carpeta de la prueba.
QString rutaBaseOffline(const QString& nombre = QStringLiteral("nuvra_offline.db"));

// Registra la base local de la prueba y la abre.
OfflineDb& abrirBaseOffline(const QString& ruta = rutaBaseOffline());

// La conectividad registrada sobre una red falsa que empieza con conexión.
ConnectivityService& registrarConectividadFalsa();

// La cola, las operaciones guardadas, la caché y las ventas locales, como los registra el
// arranque.
void registrarRepositoriosOffline();

// Una sola columna de una sola fila, con SQL crudo sobre la base abierta.
QVariant consultar(const QString& sql, const QVariantList& valores = {});

} // namespace nuvra::pruebas
