#pragma once

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/modelo_lista.h"
#include "marco/controlador.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "models/ahorro.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
class QStackedWidget;

// Lo que comparten los historiales de ahorros y de deudas: la paginación por cursor, la
// agrupación por día, los textos de día, hora y monto, y la lista que los pinta.
namespace nuvra {

// "Sin fecha", "Hoy", "Ayer" o «viernes 6 de marzo de 2026» (los nombres propios del programa,
// nunca los del idioma del equipo). Los días se comparan como fechas de calendario.
QString etiquetaDiaHistorial(const std::optional<QDate>& dia);
// «9:05 p. m.» en la hora local.
QString horaHistorial(const QDateTime& momento);
// "+$1,500" o "−$250.50" (el signo menos tipográfico).
QString textoMontoHistorial(double monto);
// La fecha local de un momento; sin momento, ninguna.
std::optional<QDate> diaLocalHistorial(const std::optional<QDateTime>& momento);

// Un día y los eventos seguidos que caen en él.
template <class E> struct GrupoDiaHistorial {
    std::optional<QDate> dia;
    QList<E> eventos;
};

// Solo se juntan eventos consecutivos: un día interrumpido por otro da dos grupos.
template <class E> QList<GrupoDiaHistorial<E>> agruparPorDiaHistorial(const QList<E>& eventos) {
    QList<GrupoDiaHistorial<E>> grupos;
    for (const E& e : eventos) {
        const std::optional<QDate> dia = diaLocalHistorial(e.creadoEn);
        if (!grupos.isEmpty() && grupos.last().dia == dia) {
            grupos.last().eventos.append(e);
        } else {
            grupos.append(GrupoDiaHistorial<E>{dia, {e}});
        }
    }
    return grupos;
}

// El estado de la paginación de un historial. El número de petición sube con cada primera
// página: una respuesta solo se aplica mientras siga siendo el suyo.
template <class E> struct EstadoHistorial {
    QProperty<QList<E>> eventos;
    QProperty<bool> cargando{false};
    QProperty<bool> cargandoMas{false};
    QProperty<bool> hayMas{false};
    QProperty<std::optional<QString>> error;
    std::optional<qint64> cursor{};
    int numeroPeticion = 0;
};

// Pide una página con los filtros como están al llamarla; con cursor, la de antes de él.
template <class P> using PedirPaginaHistorial = std::function<QCoro::Task<P>(std::optional<qint64> antesDe)>;

// Las dos páginas van ligadas al controlador que las pide (su primer parámetro): al cerrarlo
// terminan, y `s`, que es suyo, ya no se toca.
template <class E, class P>
QCoro::Task<> primeraPaginaHistorial(Controlador& /*dueno*/, EstadoHistorial<E>* s,
                                     PedirPaginaHistorial<P> pedir) {
    const int mio = ++s->numeroPeticion;
    s->cargando = true;
    s->error = std::nullopt;
    const auto pagina = co_await intentar(pedir(std::nullopt));
    if (s->numeroPeticion == mio) {
        if (!pagina) {
            // La lista dice su falla: una petición con su frase para el usuario, otra con su texto.
            s->error = textoDeFallo(pagina.fallo(), QString(), TextoDeFallo::usuario, true);
        } else {
            s->eventos = pagina->eventos;
            s->hayMas = pagina->hayMas;
            s->cursor = pagina->siguienteAntesDe;
        }
    }
    if (s->numeroPeticion == mio) s->cargando = false;
}

template <class E, class P>
QCoro::Task<> siguientePaginaHistorial(Controlador& /*dueno*/, EstadoHistorial<E>* s,
                                       PedirPaginaHistorial<P> pedir) {
    if (!s->hayMas.value() || s->cargandoMas.value() || s->cargando.value() || !s->cursor) co_return;
    const int mio = s->numeroPeticion;
    s->cargandoMas = true;
    const auto pagina = co_await intentar(pedir(s->cursor));
    if (!pagina) {
        // Una petición fallida con su frase para el usuario; cualquier otra, con su texto.
        avisarFallo(
            pagina,
            {.titulo = QStringLiteral("Historial"), .texto = TextoDeFallo::usuario, .textoPropio = true});
    } else if (s->numeroPeticion == mio) {
        QList<E> todos = s->eventos.value();
        todos.append(pagina->eventos);
        s->eventos = todos;
        s->hayMas = pagina->hayMas;
        s->cursor = pagina->siguienteAntesDe;
    }
    s->cargandoMas = false;
}

// Una línea ya armada: los textos, el monto y cómo se pinta.
struct LineaHistorial {
    enum class Color { verde, error, contorno };
    QString titulo;
    QString detalle;
    QString informacion;
    // Solo en deudas: «Anulado: …».
    QString anulacion;
    QString monto;
    Color color = Color::verde;
    QString icono;
    bool anulado = false;
    std::optional<ComprobanteCxp> comprobante{};
};

// Un renglón de la lista: el encabezado de un día, una línea o el renglón que pide más.
struct ElementoHistorial {
    enum class Tipo { encabezado, linea, cargador };
    Tipo tipo = Tipo::linea;
    QString textoDia;
    LineaHistorial linea;
    bool primeroDelDia = false;
    bool ultimoDelDia = false;
    // La posición del evento en la lista del controlador.
    int indice = -1;
};

// Los renglones de los grupos, en orden, con el cargador al final mientras haya más. Los
// grupos se arman en una pasada, sin copiar los eventos (la vista lo rehace en cada página).
template <class E, class F>
QList<ElementoHistorial> elementosHistorial(const QList<E>& eventos, bool hayMas, F armarLinea) {
    QList<ElementoHistorial> salida;
    salida.reserve(eventos.size() + eventos.size() / 8 + 2);
    std::optional<QDate> diaAnterior;
    qsizetype ultimaLinea = -1;
    for (qsizetype i = 0; i < eventos.size(); ++i) {
        const E& e = eventos.at(i);
        const std::optional<QDate> dia = diaLocalHistorial(e.creadoEn);
        const bool nuevoDia = i == 0 || dia != diaAnterior;
        if (nuevoDia) {
            if (ultimaLinea >= 0) salida[ultimaLinea].ultimoDelDia = true;
            ElementoHistorial encabezado;
            encabezado.tipo = ElementoHistorial::Tipo::encabezado;
            encabezado.textoDia = etiquetaDiaHistorial(dia);
            salida.append(std::move(encabezado));
            diaAnterior = dia;
        }
        ElementoHistorial linea;
        linea.linea = armarLinea(e);
        linea.primeroDelDia = nuevoDia;
        linea.indice = int(i);
        salida.append(std::move(linea));
        ultimaLinea = salida.size() - 1;
    }
    if (ultimaLinea >= 0) salida[ultimaLinea].ultimoDelDia = true;
    if (hayMas) {
        ElementoHistorial cargador;
        cargador.tipo = ElementoHistorial::Tipo::cargador;
        salida.append(std::move(cargador));
    }
    return salida;
}

QColor colorLineaHistorial(LineaHistorial::Color color);

class ModeloHistorial : public ModeloLista<ElementoHistorial> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const ElementoHistorial& e, int rol) const override;
};

// El encabezado de día, la línea con su riel y su tarjeta, y el renglón que pide más.
class DelegadoHistorial : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(int indice)> alTocar;
        std::function<void(int indice)> alComprobante;
        // Lo pide el renglón del cargador cuando se pinta.
        std::function<void()> alVerCargador;
    };
    explicit DelegadoHistorial(Acciones acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;

    static QRect rectTarjeta(const QRect& fila);
    static QRect rectComprobante(const QRect& fila);

private:
    // La lista mide todas sus filas en cada recarga: las letras, sus altos y el ancho de cada
    // texto ya medido se guardan por letra base (una recarga trae casi siempre los mismos).
    struct Medidas {
        QFont base;
        QFont titulo;
        QFont detalle;
        QFont pequena;
        QFont monto;
        int altoTitulo = 0;
        int altoDetalle = 0;
        int altoPequena = 0;
        QHash<QString, int> anchosDetalle;
        QHash<QString, int> anchosMonto;
    };
    const Medidas& medidas_(const QFont& base) const;
    int anchoCacheado_(QHash<QString, int>& cache, const QFont& fuente, const QString& texto) const;

    Acciones acciones_;
    mutable std::optional<Medidas> cache_;
};

// La lista de un historial con sus estados: cargando, vacía (con el error o el texto de
// siempre) o con los grupos. La rueda hacia arriba en el tope recarga.
class ListaHistorial : public QWidget {
    Q_OBJECT
public:
    ListaHistorial(DelegadoHistorial::Acciones acciones, std::function<void()> recargar,
                   QWidget* parent = nullptr);

    void mostrar(QList<ElementoHistorial> elementos, bool cargando, const std::optional<QString>& error);

    QListView* lista() const { return lista_; }
    ModeloHistorial* modelo() const { return modelo_; }
    QLabel* vacio() const { return vacio_; }
    QStackedWidget* pila() const { return pila_; }

private:
    void pedirMas_();

    QStackedWidget* pila_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloHistorial* modelo_ = nullptr;
    QLabel* vacio_ = nullptr;
    std::function<void()> alVerCargador_;
    // Un pedido por aparición del cargador: vuelve a pedir al desplazar o con renglones nuevos.
    bool pedido_ = false;
};

// La lista del historial que lleva `c` (su `estado`, `cargar`, `cargarMas`, `abrirCinta` y
// `abrirComprobante`): tocar un evento abre su cinta; su clip, el comprobante; el cargador pide
// la página siguiente. `origen`: de dónde se dicen lanzadas esas acciones.
template <class C> ListaHistorial* crearListaHistorial(C& c, const QString& origen) {
    DelegadoHistorial::Acciones acciones;
    acciones.alTocar = [&c, origen](int i) {
        const auto eventos = c.estado.eventos.value();
        if (i >= 0 && i < eventos.size()) lanzar(c.abrirCinta(eventos.at(i)), origen);
    };
    acciones.alComprobante = [&c](int i) {
        const auto eventos = c.estado.eventos.value();
        if (i >= 0 && i < eventos.size() && eventos.at(i).comprobante)
            c.abrirComprobante(*eventos.at(i).comprobante);
    };
    acciones.alVerCargador = [&c, origen] { lanzar(c.cargarMas(), origen); };
    return new ListaHistorial(std::move(acciones), [&c, origen] { lanzar(c.cargar(), origen); });
}

// Muestra en `lista` los eventos de `estado`, cada línea armada con `armarLinea`.
template <class E, class F>
void mostrarHistorial(ListaHistorial* lista, const EstadoHistorial<E>& estado, F armarLinea) {
    const QList<E> eventos = estado.eventos.value();
    const bool hayMas = estado.hayMas.value();
    lista->mostrar(elementosHistorial(eventos, hayMas, armarLinea), estado.cargando.value(),
                   estado.error.value());
}

} // namespace nuvra
