#pragma once

#include "models/cinta_cxc.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_menu.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// Las ventanas de los cargos automáticos y quien corre sus acciones contra el servidor. Las
// usan la cinta del cliente y el panel de todos los cargos.
namespace nuvra {

class DialogoKit;

enum class DecisionCargoPausado { continuar, terminar, despues };

// Lo que devuelve el formulario de un cargo nuevo.
struct DatosNuevoCargoAuto {
    QString textoCaptura;
    QString concepto;
    double monto = 0;
    QString frecuencia;
    std::optional<int> diaMes;
    std::optional<int> diaSemana;
    QString fechaInicio;
    std::optional<QString> fechaFin;
};

// El estado del formulario de un cargo nuevo, sin widgets: lo que muestra y cómo valida.
struct EstadoFormCargoAuto {
    QString captura;
    QString frecuencia = QStringLiteral("MENSUAL");
    int diaMes = 1;
    int diaSemana = 1;
    QDate fechaInicio;
    std::optional<QDate> fechaFin;
    QString error;
    QDate hoy;

    // Mensual, el día y la semana de hoy, empezando hoy y sin fin.
    static EstadoFormCargoAuto nuevo(const QDate& hoy);

    // El monto y el concepto tecleados, solo con un monto mayor que cero.
    std::optional<ResultadoCapturaCinta> capturaValida() const;
    QDate primeraFecha() const;
    // La línea del primer cargo y si va en el color de error.
    QString lineaPrimerCargo() const;
    bool primerCargoSinCobro() const;
    // Un inicio después del fin quita el fin.
    void ponerInicio(const QDate& fecha);
    // Valida en orden; con un error lo deja en `error` y no da nada.
    std::optional<DatosNuevoCargoAuto> validar();
};

// La hoja de un cargo: la acción elegida, o nada al cerrarla.
QCoro::Task<std::optional<AccionCargoAuto>> mostrarMenuCargoAuto(QWidget* contexto, CintaCargoAuto cargo,
                                                                bool conAbrirCinta = false);

// Los formularios de un cargo que mandan algo al servidor lo hacen con el formulario abierto:
// `guardar` recibe lo aceptado y solo si da true el formulario se cierra y lo devuelve. Si da
// false (ya dijo la falla), el formulario sigue con lo tecleado. Sin `guardar`, se cierra al
// aceptar.
template <class T> using GuardarCargoAuto = std::function<QCoro::Task<bool>(T)>;

QCoro::Task<std::optional<DatosNuevoCargoAuto>>
mostrarFormularioCargoAuto(QString nombreGrupo, QWidget* contexto = nullptr,
                           GuardarCargoAuto<DatosNuevoCargoAuto> guardar = {});
// El subgrupo recortado donde sigue un cargo en pausa; nada si queda vacío o se cancela.
QCoro::Task<std::optional<QString>> pedirSubgrupoCargoAuto(CintaCargoAuto cargo, QStringList sugerencias,
                                                          QWidget* contexto = nullptr,
                                                          GuardarCargoAuto<QString> guardar = {});
// El monto y concepto nuevos; nada al cancelar. Un texto sin monto mayor que cero no se
// acepta: se dice y el formulario sigue.
QCoro::Task<std::optional<ResultadoCapturaCinta>>
pedirEdicionCargoAuto(CintaCargoAuto cargo, QWidget* contexto = nullptr,
                      GuardarCargoAuto<ResultadoCapturaCinta> guardar = {});
// Cuántos periodos cobrar por adelantado, de 1 a 60.
QCoro::Task<std::optional<int>> mostrarDialogoAdelantoCargoAuto(CintaCargoAuto cargo, QWidget* contexto = nullptr,
                                                                GuardarCargoAuto<int> guardar = {});

// Corre una llamada de cargos automáticos desde el guardado de un formulario: deja la
// respuesta en `destino` y da true; si falla, lo dice en «titulo» y da false.
QCoro::Task<bool> mandarCargoAutoDesdeFormulario(std::shared_ptr<std::optional<ResultadoCargoAutoCinta>> destino,
                                                 std::function<QCoro::Task<ResultadoCargoAutoCinta>()> llamar,
                                                 QString titulo, QString falla);
// Cerrar la pregunta cuenta como «Después».
QCoro::Task<DecisionCargoPausado> mostrarDialogoCargoPausado(CintaCargoAuto cargo, QWidget* contexto = nullptr);

// Corre la acción con su confirmación o su diálogo, la llamada y el aviso. Nada cuando el
// usuario se echó para atrás o algo falló (la falla ya se avisó en «Cargos automáticos»).
QCoro::Task<std::optional<ResultadoCargoAutoCinta>>
ejecutarAccionCargoAuto(AccionCargoAuto accion, CintaCargoAuto cargo, QStringList sugerencias,
                        bool confirmarCancelar = true);

// Los textos de la vista previa del adelanto, sin widgets.
struct PreviaDialogoAdelantoCargoAuto {
    bool valida = false;
    QString total;
    QString texto;
    // «Solo n periodos: el cargo termina antes.»; vacío si cubre todos los pedidos.
    QString aviso;
};
PreviaDialogoAdelantoCargoAuto previaDialogoAdelantoCargoAuto(const CintaCargoAuto& cargo, int periodos);

// Las ventanas armadas sin mostrar, para quien las abra por su cuenta (la galería).
namespace cargo_auto_ventanas {
DialogoKit* hojaMenu(QWidget* ventana, const CintaCargoAuto& cargo, bool conAbrirCinta);
DialogoKit* paginaFormulario(QWidget* ventana, const QString& nombreGrupo, const EstadoFormCargoAuto& estado);
DialogoKit* paginaSubgrupo(QWidget* ventana, const CintaCargoAuto& cargo, const QStringList& sugerencias);
DialogoKit* paginaEdicion(QWidget* ventana, const CintaCargoAuto& cargo);
DialogoKit* paginaAdelanto(QWidget* ventana, const CintaCargoAuto& cargo);
DialogoKit* paginaPausado(QWidget* ventana, const CintaCargoAuto& cargo);
} // namespace cargo_auto_ventanas

} // namespace nuvra
