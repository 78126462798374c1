#pragma once

#include "core/impresion/canal_impresion.h"
#include "core/impresion/escpos_raster.h"
#include "marco/controlador.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace nuvra {

// El texto de un fallo de impresión, para el trabajo y para los avisos.
QString textoFalloImpresion(std::exception_ptr fallo);

enum class EstadoTrabajoImpresion { enCola, imprimiendo, terminado, cancelado, error };

// Un trabajo de bytes: sus bloques y el canal que los lleva, con su estado observable.
class TrabajoImpresion {
public:
    TrabajoImpresion(QString titulo, QString destino, BloquesImpresion bloques,
                     std::unique_ptr<CanalImpresion> canal, std::optional<QByteArray> cierreCancelacion);

    const QString titulo;
    const QString destino;
    const BloquesImpresion bloques;
    const std::unique_ptr<CanalImpresion> canal;
    // Lo que se manda tras cancelar: sin valor, el cierre ESC/POS; vacío, nada.
    const std::optional<QByteArray> cierreCancelacion;

    QProperty<EstadoTrabajoImpresion> estado{EstadoTrabajoImpresion::enCola};
    QProperty<int> enviados{0};
    QString mensajeError;
    QProperty<bool> cancelacionSolicitada{false};

    bool activo() const;
    // 1 sin bloques; si no, la fracción de bloques enviados.
    double progreso() const;
};

using TrabajoImpresionPtr = std::shared_ptr<TrabajoImpresion>;

// La única cola de impresión de bytes del proceso: un trabajo a la vez, en orden de
// llegada, con los últimos 15 terminados a la vista. Nada de lo que falle en un trabajo
// detiene la cola: queda en el trabajo y pasa por `alFallar`.
class ColaImpresionService : public Servicio {
    Q_OBJECT
public:
    ColaImpresionService();
    ~ColaImpresionService() override;

    // La del registro; si aún no hay, se crea y se registra para el resto del proceso.
    static ColaImpresionService& compartida();

    // Se reemplaza entera cuando entra o sale un trabajo.
    QProperty<QList<TrabajoImpresionPtr>> trabajos;
    std::function<void(TrabajoImpresion&)> alFallar;
    bool procesando() const { return procesando_; }

    // Agrega el trabajo y vuelve en el acto, sin esperar a que se imprima.
    TrabajoImpresionPtr encolar(BloquesImpresion bloques, std::unique_ptr<CanalImpresion> canal,
                                QString destino, QString titulo,
                                std::optional<QByteArray> cierreCancelacion = std::nullopt);
    void cancelar(const TrabajoImpresionPtr& trabajo);
    void cancelarTodo();
    void limpiarTerminados();
    int pendientes() const;
    TrabajoImpresionPtr actual() const;

    static constexpr int historialMaximo = 15;

Q_SIGNALS:
    // La lista cambió o uno de sus trabajos cambió de estado; el avance de cada trabajo se
    // observa en su `enviados`.
    void trabajosCambiaron();

private:
    QCoro::Task<> procesar_();
    QCoro::Task<> imprimir_(TrabajoImpresionPtr trabajo);
    void recortarHistorial_();

    bool procesando_ = false;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

} // namespace nuvra
