// El diálogo del rollo de las etiquetas de cable, con "Otra medida" abierta.

#include "galeria.h"
#include "marco/lanzar.h"
#include "modulos/etiquetas_cable/dialogos_etiqueta_cable.h"

#include <QMainWindow>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Captures the cable label pages: the dialog for choosing a roll, the design tab, the history and
// the log of a label. The dialog is opened over an empty widget. The other pages use the real
// screen with a controller whose loading and log query are replaced by fixed data, put in the
// registry before the screen is built. Actions that need widgets already created are left for the
// next turn of the event loop.
void rolloCaptura(QMainWindow& ventana) {
    lanzar(dialogoElegirRollo(std::nullopt,
                              QStringLiteral("La impresora reporta el rollo 6972842740001, que no está en la lista. "
                                             "Elige su medida."),
                              QStringLiteral("Rollo nuevo"), &ventana),
           QStringLiteral("Galería"));
    // Zero delay means the click runs once control returns to the event loop, when the dialog
    // started above can be found. With the window as context, the timer dies with it.
    QTimer::singleShot(0, &ventana, [&ventana] {
        if (auto* otra = ventana.findChild<QRadioButton*>(QStringLiteral("otraMedida"))) otra->click();
    });
}

} // namespace

NUVRA_CAPTURA(etiquetasCableRollo,
              {QStringLiteral("etiquetas-cable-rollo"), [] { return new QWidget; }, rolloCaptura, 800})

// La pantalla con muestras: el diseño de dos caras con su vista previa, editando, y el
// historial. El controlador no habla con el servidor.
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "services/capacidades_service.h"
#include "marco/registro.h"
#include "models/etiqueta_cable.h"
#include "modulos/etiquetas_cable/etiquetas_cable_controller.h"
#include "modulos/etiquetas_cable/etiquetas_cable_pantalla.h"
#include "modulos/etiquetas_cable/historial_etiquetas_cable_vista.h"

#include <memory>

namespace {

// Stands in for the real controller by overriding the two methods the captures need, so the screen
// keeps its normal behaviour for everything else.
class EtiquetasCableMuestra : public EtiquetasCableController {
public:
    explicit EtiquetasCableMuestra(int pestanaInicial)
        : pestanaInicial_(pestanaInicial) {}
    void onInit() override {
        QList<EtiquetaCable> lista;
        // Each entry holds the two lines, times printed, total copies and whether it was edited.
        // The second has an empty second line.
        const QList<std::tuple<const char*, const char*, int, int, bool>> muestras{
            {"RACK A", "SW P12", 1, 3, false}, {"PATCH 24", "", 2, 5, true}, {"UPS 1 / CIRCUITO 3", "TABLERO B", 1, 1, false}};
        qint64 id = 30;
        for (const auto& [l1, l2, veces, copias, editada] : muestras) {
            EtiquetaCable e;
            // Ids go down as the list advances, 30, 29 and 28, so the newest label comes first.
            e.idEtiquetaCable = id--;
            e.linea1 = QString::fromUtf8(l1);
            e.linea2 = QString::fromUtf8(l2);
            e.nombreRollo = QStringLiteral("T12.5*74+35 WHITE Cable");
            e.nombreCreador = QStringLiteral("Ana López");
            e.creadoEn = QDateTime(QDate(2025, 3, 5), QTime(21, 7));
            e.vecesImpresa = veces;
            e.copiasTotal = copias;
            // Only "PATCH 24" gets a modification date; the others keep the field empty.
            if (editada) e.actualizadoEn = QDateTime(QDate(2025, 3, 6), QTime(9, 15));
            lista << e;
        }
        historial = lista;
        hayMas = true;
        // Only the design tab opens a label for editing. It comes before the assignments below, so
        // the tab and the two-sided setting end with these values whatever editar sets.
        if (pestanaInicial_ == 1) editar(lista.first());
        pestana = pestanaInicial_;
        dobleCara = true;
        // Runs last because the preview has to reflect the label and the options just set.
        programarVistaPrevia();
    }

    // Finishes without waiting for anything, so the log is ready as soon as it is asked for. It
    // keeps the label it is given and adds the same three events to any of them.
    QCoro::Task<std::optional<BitacoraEtiquetaCable>> bitacora(EtiquetaCable etiqueta) override {
        BitacoraEtiquetaCable b;
        b.etiqueta = etiqueta;
        EtiquetaCableEvento impresa;
        impresa.idEvento = 3;
        impresa.tipo = TipoEventoEtiquetaCable::impresion;
        impresa.copias = 3;
        impresa.impresora = QStringLiteral("B1-H123456789");
        impresa.nombreUsuario = QStringLiteral("Ana López");
        impresa.fecha = QDateTime(QDate(2025, 3, 5), QTime(21, 7));
        EtiquetaCableEvento editada;
        editada.idEvento = 4;
        editada.tipo = TipoEventoEtiquetaCable::edicion;
        editada.nombreUsuario = QStringLiteral("Luis Pérez");
        editada.fecha = QDateTime(QDate(2025, 3, 6), QTime(9, 15));
        // Shows both shapes of a change: an object with the value before and after, and a bare
        // value.
        editada.cambios = Json{{"linea1", {{"antes", "RACK"}, {"despues", "RACK A"}}}, {"dobleCara", true}};
        // Starts as a copy of the first print, so printer and user are kept and only id, type,
        // copies and date change.
        EtiquetaCableEvento otra = impresa;
        otra.idEvento = 5;
        otra.tipo = TipoEventoEtiquetaCable::reimpresion;
        otra.copias = 1;
        otra.fecha = QDateTime(QDate(2025, 3, 7), QTime(12, 40));
        // Listed from newest to oldest: 7, 6 and 5 March.
        b.eventos = {otra, editada, impresa};
        co_return b;
    }

private:
    int pestanaInicial_;
};

QWidget* etiquetasCableCaptura(int pestana) {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("VENDEDOR");
    d.permisos.insert(QStringLiteral("acc.etiquetas_cable.mutar"));
    // The service is reused if it exists, but its rights are replaced in full, so those of another
    // capture do not carry over.
    buscar<CapacidadesService>().capacidades = AppCapacidades(d);
    r.quitar<EtiquetasCableController>(QString(), true);
    // Registered under the base type, because that is the type the screen's controller is known
    // by; under its own type it would not replace the one just removed.
    r.poner<EtiquetasCableController>(std::make_unique<EtiquetasCableMuestra>(pestana));
    return new EtiquetasCablePantalla;
}

} // namespace

NUVRA_CAPTURA(etiquetasCableDisenar,
              {QStringLiteral("etiquetas-cable-disenar"), [] { return etiquetasCableCaptura(1); }, {}, 1200})
NUVRA_CAPTURA(etiquetasCableHistorial,
              {QStringLiteral("etiquetas-cable-historial"), [] { return etiquetasCableCaptura(2); }, {}, 800})
NUVRA_CAPTURA(etiquetasCableBitacora,
              {QStringLiteral("etiquetas-cable-bitacora"), [] { return etiquetasCableCaptura(2); },
               [](QMainWindow& ventana) {
                   // Waits one turn of the event loop before looking for the history view, and
                   // does nothing if it is not there.
                   QTimer::singleShot(0, &ventana, [&ventana] {
                       if (auto* h = ventana.findChild<HistorialEtiquetasCableVista*>()) h->mostrarBitacora(0);
                   });
               },
               800})
