#pragma once

#include "core/impresion/niimbot/niimbot_catalogo_rollos.h"
#include "marco/controlador.h"
#include "models/etiqueta_cable.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QProperty>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace nuvra {

struct DisenoEtiquetaCable;

// El enlace con la impresora de etiquetas. En el escritorio no hay: avisa y contesta que
// no imprimió, así nada se registra; las pruebas ponen uno que sí imprime.
class EnlaceImpresoraEtiquetaCable {
public:
    virtual ~EnlaceImpresoraEtiquetaCable() = default;
    virtual QCoro::Task<bool> imprimir(const DisenoEtiquetaCable& diseno, const RolloNiimbot& rollo, int copias) = 0;

    static EnlaceImpresoraEtiquetaCable& actual();
    // Con nullptr vuelve al del escritorio.
    static void reemplazar(std::shared_ptr<EnlaceImpresoraEtiquetaCable> enlace);
};

// Enlace de "/etiquetas-cable": el servicio de la impresora, permanente, y el controlador,
// perezoso, que se va con la ruta.
class EtiquetasCableBinding {
public:
    void dependencies();
};

// "/etiquetas-cable": el diseño con su vista previa, la impresión y el historial de lo
// impreso con sus acciones.
class EtiquetasCableController : public Controlador {
    Q_OBJECT
public:
    EtiquetasCableController();
    ~EtiquetasCableController() override;

    void onInit() override;
    void onClose() override;

    QProperty<int> pestana{0};
    QProperty<std::optional<RolloNiimbot>> rolloDetectado;
    QProperty<std::optional<RolloNiimbot>> rolloManual;
    QProperty<int> densidad{2};
    QProperty<bool> colaPrimero{false};
    QProperty<double> desfaseMm{0};
    QProperty<QString> linea1;
    QProperty<QString> linea2;
    QProperty<bool> dobleCara{true};
    QProperty<int> copias{1};
    QProperty<QImage> vistaPrevia;
    QProperty<std::optional<EtiquetaCable>> editando;
    QProperty<bool> guardando{false};
    QProperty<QString> estadoImpresion;
    QProperty<QList<EtiquetaCable>> historial;
    QProperty<bool> cargandoHistorial{false};
    QProperty<bool> hayMas{false};
    QProperty<QString> busqueda;

    RolloNiimbot rolloActual() const;
    DisenoEtiquetaCable disenoActual() const;
    bool puedeMutar() const;
    static RolloNiimbot rolloDeEtiqueta(const EtiquetaCable& etiqueta);
    static QString fechaHoraCorta(const std::optional<QDateTime>& fecha);

    void ponerLinea1(const QString& texto);
    void ponerLinea2(const QString& texto);
    void ponerBusqueda(const QString& texto);
    void programarVistaPrevia();
    QCoro::Task<> cargarHistorial(bool mas = false);
    QCoro::Task<> imprimirDiseno();
    QCoro::Task<> guardarEdicion();
    void limpiarDiseno();
    int cambiarCopias(int n);
    void cambiarDobleCara(bool valor);
    void editar(const EtiquetaCable& etiqueta);
    QCoro::Task<> reimprimir(EtiquetaCable etiqueta);
    QCoro::Task<> ocultar(EtiquetaCable etiqueta);
    // Virtual para que la galería de capturas muestre una bitácora de muestra sin servidor.
    virtual QCoro::Task<std::optional<BitacoraEtiquetaCable>> bitacora(EtiquetaCable etiqueta);
    void regresar();

    QTimer& temporizadorVista() { return *vista_; }
    QTimer& temporizadorBusqueda() { return *busqueda_; }

private:
    QCoro::Task<> iniciar_();
    QCoro::Task<> resolverRollo_();
    QCoro::Task<> sincronizarPendientes_();
    QCoro::Task<> dibujarVista_();
    QCoro::Task<> cargarPagina_(bool mas);
    QCoro::Task<std::optional<EtiquetaCable>> registrarImpresion_(DisenoEtiquetaCableDto dto,
                                                                  std::optional<EtiquetaCable> edicion,
                                                                  int copias, QString impresora);
    bool validarDiseno_();
    DisenoEtiquetaCableDto dto_(const RolloNiimbot& rollo) const;
    QString codigoRolloLeido_() const;
    QString nombreImpresora_() const;

    QTimer* vista_ = nullptr;
    QTimer* busqueda_ = nullptr;
    // Una recarga de la primera página pedida mientras corría otra carga: se hace al terminar.
    bool recargaPendiente_ = false;
    QPropertyNotifier vigiaRfid_;
};

} // namespace nuvra
