#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cinta_cxc.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_grupos.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_menu.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiClienteService;

struct OpcionesCargosAuto {
    // Los argumentos de la ruta; sin valor, los de la ruta de arriba del navegador.
    std::optional<QVariant> argumentos{};
    // La galería de pantallas arma el controlador con datos de muestra, sin cargar.
    bool cargarAlIniciar = true;
};

// El panel de los cargos automáticos de la empresa (o de un cliente): el filtro de estado,
// el de cliente y la búsqueda, y lo último que contestó el servidor. Las cargas no se
// forman en fila: cuando se empalman, solo la más nueva pone su respuesta.
class CargosAutoController : public Controlador {
    Q_OBJECT
public:
    static constexpr int kMsEsperaBusqueda = 350;

    explicit CargosAutoController(OpcionesCargosAuto opciones = {});
    ~CargosAutoController() override;

    void onInit() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<std::optional<PanelCargosAuto>> panel;
    QProperty<QString> filtroEstado{QStringLiteral("VIGENTES")};
    QProperty<std::optional<qint64>> idClienteFiltro;
    QProperty<QString> nombreClienteFiltro;
    TextoEditable busquedaCtrl;

    QCoro::Task<> cargar();
    void cambiarFiltro(const QString& clave);
    void quitarFiltroCliente();
    void alCambiarBusqueda(const QString& texto);
    void filtrarPorCliente(const GrupoClienteCargosAuto& grupo);
    QList<GrupoClienteCargosAuto> gruposPorCliente() const;
    bool hayCargos() const;
    QCoro::Task<> abrirCinta(qint64 idCliente, QString nombreCliente);
    QCoro::Task<> menuCargo(QWidget* contexto, CintaCargoAuto cargo);
    QCoro::Task<> accionCargo(AccionCargoAuto accion, CintaCargoAuto cargo);

    // La espera de la búsqueda: las pruebas la miran y la hacen vencer sin esperar el reloj.
    const QTimer& temporizadorBusqueda() const { return temporizadorBusqueda_; }
    void vencerBusqueda();

    // El menú de un cargo y la acción elegida; las pruebas los cambian por respuestas fijas.
    std::function<QCoro::Task<std::optional<AccionCargoAuto>>(QWidget* contexto, CintaCargoAuto cargo,
                                                              bool conAbrirCinta)>
        mostrarMenu;
    std::function<QCoro::Task<std::optional<ResultadoCargoAutoCinta>>(AccionCargoAuto accion, CintaCargoAuto cargo,
                                                                      QStringList subgrupos)>
        ejecutarAccion;
    // Abre la cinta con sus argumentos y termina cuando se cierra.
    std::function<QCoro::Task<>(QVariantMap argumentos)> abrirCintaRuta;

private:
    void leerArgumentos_(const QVariant& argumentos);
    QCoro::Task<QStringList> subgruposDelCliente_(qint64 idCliente);

    ApiClienteService& apiCliente_;
    OpcionesCargosAuto opciones_;
    QTimer temporizadorBusqueda_;
    quint64 cargaVigente_ = 0;
    int cargasEnCurso_ = 0;
};

} // namespace nuvra
