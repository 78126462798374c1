#pragma once

#include "models/precarga_compra.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de la lectura de documentos de compra: sube los archivos, sigue el trabajo
// hasta que termina y guarda los alias aprendidos.
class ApiPrecargaCompraService : public ApiClienteBase {
    Q_OBJECT
public:
    static constexpr int maximoArchivos = 6;
    static constexpr int maximoConsultas = 120;
    static constexpr std::chrono::milliseconds pausaConsultas{2000};

    using Espera = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    ApiPrecargaCompraService();

    QCoro::Task<ResultadoPrecargaCompra> analizarAsync(QList<ArchivoPrecarga> archivos,
                                                       std::function<bool()> cancelar,
                                                       std::function<void(QString)> progreso);
    QCoro::Task<EstadoTrabajoPrecarga> obtenerEstadoTrabajo(QString idTrabajo);
    // Nunca falla.
    QCoro::Task<> cancelarTrabajo(QString idTrabajo);
    QCoro::Task<qint64> guardarAlias(std::optional<qint64> idProveedor, QList<AliasPrecargaLinea> lineas);

    // La pausa entre consultas del trabajo (las pruebas no esperan de verdad).
    void ponerEspera(Espera espera) { espera_ = std::move(espera); }

private:
    Espera espera_;
};

} // namespace nuvra
