#pragma once

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/controlador.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "services/empresa_contexto_service.h"

#include <QList>
#include <QPointer>
#include <QProperty>
#include <QScopeGuard>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Lo propio de cada lista de registros de venta (kits, precargas): la ruta de su formulario y
// los textos de sus avisos.
struct DatosListaRegistrosVenta {
    // El origen de las corrutinas que la lista lanza sin esperar.
    QString origen;
    QString rutaFormulario;
    // La clave del id en los argumentos del formulario al editar ("idKit").
    QString claveId;
    // El título de los avisos de guardado y de quitar ("Kits").
    QString titulo;
    QString falloCarga;
    // Lo que el formulario devuelve al cerrar tras un alta o un cambio, y su aviso.
    QString resultadoCreado;
    QString avisoCreado;
    QString resultadoActualizado;
    QString avisoActualizado;
    // El título de la confirmación de quitar y el aviso de quitado.
    QString tituloQuitar;
    QString avisoQuitado;
    // Si el aviso de un fallo al quitar sale al pie, como los demás avisos de la lista.
    bool falloQuitarAbajo = false;
};

// Una lista de registros de venta que se crean, editan, copian y quitan (se ocultan) desde
// ella: la carga (solo la última aplica su respuesta), el filtro de ocultos, la apertura del
// formulario y los avisos tras guardar o quitar. El tipo de registro lo pone
// `ListaRegistrosVentaController`.
class ListaRegistrosVentaBase : public Controlador {
    Q_OBJECT
public:
    explicit ListaRegistrosVentaBase(DatosListaRegistrosVenta datos);

    QProperty<bool> cargando{false};
    QProperty<bool> mostrarOcultos{false};

    // Dónde se abre la confirmación de quitar.
    std::function<QWidget*()> contextoDialogos;

    void onInit() override;
    void onClose() override;

    virtual QCoro::Task<> cargar() = 0;
    void cambiarFiltroOcultos(bool valor);
    QCoro::Task<> abrirNuevo();
    QCoro::Task<> trasGuardar(QVariant resultado);

protected:
    // Al iniciar: cada lista se pone como su paso del cambio de empresa con `ponerPaso`.
    virtual void registrarPasoEmpresa_() = 0;
    // La recarga de la lista como el paso `paso` del cambio de empresa, hasta cerrar.
    void ponerPaso(PasoEmpresa paso);
    QCoro::Task<> abrirFormulario_(QVariant argumentos);
    // El formulario con {clave: id}: la edición o la copia de un registro.
    QCoro::Task<> abrirFormularioCon_(QString clave, qint64 id);
    void avisarFalloCarga_(std::exception_ptr fallo) const;
    // "¿Quitar “nombre”? …" con el diálogo de verdad.
    QCoro::Task<bool> confirmarQuitarRegistro_(QString nombre);
    // Espera la petición de ocultar; si sale bien, avisa y recarga.
    QCoro::Task<> terminarQuitar_(QCoro::Task<> peticion);

    const DatosListaRegistrosVenta datos_;
    std::optional<PasoEmpresa> paso_;
    // Las cargas se enciman (una recarga tras otra, un cambio de empresa): solo la última
    // aplica su respuesta y apaga `cargando`.
    quint64 cargaVigente_ = 0;
};

// La lista de un tipo de registro `Fila` que lee y oculta el servicio `Api` (`listar(bool)`,
// `ocultar(qint64)`); `id` y `nombre` son los campos del registro con su id y su nombre.
template <typename Fila, typename Api> class ListaRegistrosVentaController : public ListaRegistrosVentaBase {
public:
    ListaRegistrosVentaController(DatosListaRegistrosVenta datos, std::optional<qint64> Fila::*id,
                                  QString Fila::*nombre)
        : ListaRegistrosVentaBase(std::move(datos))
        , id_(id)
        , nombre_(nombre)
        , api_(buscar<Api>()) {}

    QProperty<QList<Fila>> registros;

    // "¿Quitar …?"; sin valor, el diálogo de verdad. Las pruebas lo cambian.
    std::function<QCoro::Task<bool>(Fila)> confirmarQuitar;

    QCoro::Task<> cargar() override;
    QCoro::Task<> abrirEditar(Fila fila);
    QCoro::Task<> abrirDuplicar(Fila fila);
    QCoro::Task<> quitar(Fila fila);

private:
    std::optional<qint64> Fila::*id_;
    QString Fila::*nombre_;
    Api& api_;
};

template <typename Fila, typename Api> QCoro::Task<> ListaRegistrosVentaController<Fila, Api>::cargar() {
    QPointer<ListaRegistrosVentaController> yo(this);
    const quint64 esta = ++cargaVigente_;
    cargando = true;
    const auto apagar = qScopeGuard([yo, esta] {
        if (yo && yo->cargaVigente_ == esta) yo->cargando = false;
    });
    auto lectura = api_.listar(mostrarOcultos.value());
    auto lista = co_await intentar(lectura);
    // Otra carga la reemplazó mientras esperaba: lo suyo ya no se muestra.
    if (cargaVigente_ != esta) co_return;
    if (!lista) {
        avisarFalloCarga_(lista.fallo());
        co_return;
    }
    registros = std::move(*lista);
}

template <typename Fila, typename Api>
QCoro::Task<> ListaRegistrosVentaController<Fila, Api>::abrirEditar(Fila fila) {
    const std::optional<qint64> id = fila.*id_;
    if (!id) co_return;
    auto formulario = abrirFormularioCon_(datos_.claveId, *id);
    co_await std::move(formulario);
}

template <typename Fila, typename Api>
QCoro::Task<> ListaRegistrosVentaController<Fila, Api>::abrirDuplicar(Fila fila) {
    const std::optional<qint64> id = fila.*id_;
    if (!id) co_return;
    auto formulario = abrirFormularioCon_(QStringLiteral("clonarDe"), *id);
    co_await std::move(formulario);
}

template <typename Fila, typename Api>
QCoro::Task<> ListaRegistrosVentaController<Fila, Api>::quitar(Fila fila) {
    const std::optional<qint64> id = fila.*id_;
    if (!id) co_return;
    bool si = false;
    if (confirmarQuitar) {
        auto pregunta = confirmarQuitar(fila);
        si = co_await std::move(pregunta);
    } else {
        auto pregunta = confirmarQuitarRegistro_(fila.*nombre_);
        si = co_await std::move(pregunta);
    }
    if (!si) co_return;
    auto peticion = api_.ocultar(*id);
    auto fin = terminarQuitar_(std::move(peticion));
    co_await std::move(fin);
}

inline ListaRegistrosVentaBase::ListaRegistrosVentaBase(DatosListaRegistrosVenta datos)
    : datos_(std::move(datos)) {}

inline void ListaRegistrosVentaBase::onInit() {
    Controlador::onInit();
    registrarPasoEmpresa_();
    lanzar(cargar(), datos_.origen);
}

inline void ListaRegistrosVentaBase::ponerPaso(PasoEmpresa paso) {
    paso_ = paso;
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        QPointer<ListaRegistrosVentaBase> yo(this);
        empresa->ponerPaso(paso, [yo](qint64) -> QCoro::Task<> {
            if (yo && !yo->cerrado()) co_await yo->cargar();
        });
    }
}

inline void ListaRegistrosVentaBase::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        if (paso_) empresa->quitarPaso(*paso_);
    Controlador::onClose();
}

inline void ListaRegistrosVentaBase::avisarFalloCarga_(std::exception_ptr fallo) const {
    avisarFallo(fallo, {.siNo = datos_.falloCarga, .texto = TextoDeFallo::usuario});
}

inline void ListaRegistrosVentaBase::cambiarFiltroOcultos(bool valor) {
    mostrarOcultos = valor;
    lanzar(cargar(), datos_.origen);
}

inline QCoro::Task<> ListaRegistrosVentaBase::abrirFormulario_(QVariant argumentos) {
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    auto espera = nav->irAYEsperar(datos_.rutaFormulario, std::move(argumentos));
    const QVariant resultado = co_await std::move(espera);
    auto aviso = trasGuardar(resultado);
    co_await std::move(aviso);
}

inline QCoro::Task<> ListaRegistrosVentaBase::abrirNuevo() {
    auto formulario = abrirFormulario_(QVariant());
    co_await std::move(formulario);
}

inline QCoro::Task<> ListaRegistrosVentaBase::abrirFormularioCon_(QString clave, qint64 id) {
    QVariantMap argumentos;
    argumentos.insert(clave, QVariant::fromValue(id));
    auto formulario = abrirFormulario_(argumentos);
    co_await std::move(formulario);
}

inline QCoro::Task<> ListaRegistrosVentaBase::trasGuardar(QVariant resultado) {
    const QString r = resultado.typeId() == QMetaType::QString ? resultado.toString() : QString();
    if (r == datos_.resultadoCreado)
        AppSnackbar::banner(datos_.titulo, datos_.avisoCreado, piezas_kit::avisoAbajo());
    else if (r == datos_.resultadoActualizado)
        AppSnackbar::banner(datos_.titulo, datos_.avisoActualizado, piezas_kit::avisoAbajo());
    else
        co_return;
    co_await cargar();
}

inline QCoro::Task<bool> ListaRegistrosVentaBase::confirmarQuitarRegistro_(QString nombre) {
    auto pregunta = piezas_kit::confirmarQuitar(datos_.tituloQuitar, std::move(nombre),
                                                contextoDialogos ? contextoDialogos() : nullptr);
    co_return co_await std::move(pregunta);
}

inline QCoro::Task<> ListaRegistrosVentaBase::terminarQuitar_(QCoro::Task<> peticion) {
    const auto quitado = co_await intentar(peticion);
    if (!quitado) {
        // La frase corta de una petición fallida; otra falla, su propio texto.
        avisarFallo(quitado, {.texto = TextoDeFallo::usuario,
                              .textoPropio = true,
                              .opciones = datos_.falloQuitarAbajo ? piezas_kit::avisoAbajo()
                                                                  : AppSnackbar::OpcionesBanner{}});
        co_return;
    }
    AppSnackbar::banner(datos_.titulo, datos_.avisoQuitado, piezas_kit::avisoAbajo());
    co_await cargar();
}

} // namespace nuvra
