#pragma once

#include "marco/resultado.h"

#include <QHash>
#include <QString>

namespace nuvra {

// Lo capturado en un conteo que no llegó al servidor por falta de red: queda en las
// preferencias del equipo, una clave por usuario y empresa con las capturas de cada conteo
// por artículo, para que salir de la pantalla, recargar o cerrar el programa no lo pierdan.
// Cada cambio se escribe en el acto; una escritura fallida da su falla (ErrorPreferencias).
class CapturasConteoEquipo {
public:
    CapturasConteoEquipo(qint64 idUsuario, qint64 idEmpresa);
    // Con el usuario de la sesión y la empresa activa de este momento.
    static CapturasConteoEquipo deLaSesion();

    const QString& clave() const { return clave_; }
    // Del artículo a la cantidad contada.
    QHash<qint64, double> delConteo(qint64 idConteo) const;
    Resultado<void> guardar(qint64 idConteo, qint64 idArticulo, double cantidad);
    Resultado<void> quitar(qint64 idConteo, qint64 idArticulo);
    Resultado<void> quitarConteo(qint64 idConteo);

private:
    void escribir_();

    QString clave_;
    QHash<qint64, QHash<qint64, double>> capturas_;
};

} // namespace nuvra
