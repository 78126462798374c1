#pragma once

#include "core/tareas_pendientes/tarea_pendiente.h"
#include "marco/controlador.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las pantallas en segundo plano del usuario en la empresa activa, la más reciente
// primero, como mucho diez. Se guardan en las preferencias bajo una clave por usuario y
// empresa, así sobreviven a un reinicio; las de otras empresas quedan guardadas aparte.
class TareasPendientesService : public Servicio {
    Q_OBJECT
public:
    static constexpr int maximo = 10;
    static inline const QString prefijoClave = QStringLiteral("app.tareas_pendientes.");

    QProperty<QList<TareaPendiente>> tareas;
    int cantidad() const { return static_cast<int>(tareas.value().size()); }

    // Lo registra el shell de ventas la primera vez que se enlaza; arranca su carga sin
    // esperarla.
    static TareasPendientesService& asegurarRegistrado();

    void onInit() override;
    void onClose() override;

    TareasPendientesService& init();
    QCoro::Task<> cargarDesdeDisco();
    QCoro::Task<> alCambiarEmpresa(qint64 idEmpresa);
    // Guarda o refresca el registro; false si esa ruta no se puede dejar en segundo plano.
    QCoro::Task<bool> suspender(TareaPendiente tarea);
    void descartar(const QString& id);
    void descartarPorTipoRecurso(const QString& tipo, const QString& claveRecurso);
    void descartarTodo();
    void limpiarAlCerrarSesion();

private:
    void asegurarClave_();
    void persistir_();

    std::optional<QString> clave_;
    qint64 idEmpresaClave_ = 0;
};

} // namespace nuvra
