#pragma once

#include "marco/navegacion/pagina_ruta.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QStackedWidget;
class QWidget;

namespace nuvra {

// Lo que espera quien abrió una ruta para saber con qué resultado se cerró. Sobrevive a
// la ruta y al navegador.
class EstadoResultadoRuta : public QObject {
    Q_OBJECT
public:
    QVariant resultado;
    bool cerrada = false;
Q_SIGNALS:
    void listo();
};

// Una ruta abierta en la pila.
struct RutaAbierta {
    quint64 id = 0;
    // El nombre de la entrada de la tabla, sin consulta.
    QString nombre;
    // La ruta tal como quedó tras los guardias, con su consulta.
    QString ruta;
    QVariant argumentos;
    QMap<QString, QString> parametros;
    // Lo que registró el enlace de la ruta se quita con ella.
    QString ambito;
    // La pantalla y la página ya envuelta que está en la pila de la ventana.
    QPointer<QWidget> pantalla;
    QPointer<QWidget> pagina;
    std::shared_ptr<EstadoResultadoRuta> espera;
};

// Adónde lleva abrir una ruta por nombre, una vez evaluados los guardias.
struct DestinoRuta {
    const PaginaRuta* pagina = nullptr;
    QString ruta;
    QVariant argumentos;
};

// El navegador de la ventana principal: una pila de rutas con nombre cuyas páginas viven en
// la pila de widgets de la ventana. Abrir una ruta evalúa sus guardias (por prioridad,
// volviendo a evaluar tras cada redirección), corre su enlace dentro del ámbito de la ruta
// y construye su pantalla. Quitar una ruta quita su página y lo que registró su enlace.
//
// Un nombre que no está en la tabla, o una ruta cuya pantalla aún no existe, no abre nada:
// se anota un aviso y la pila queda igual.
class Navegador : public QObject {
    Q_OBJECT
public:
    using Envoltura = std::function<QWidget*(QWidget* pantalla)>;
    using AlCambiarRuta = std::function<void(const QString& anterior, const QString& actual)>;
    using Aviso = std::function<void(const QString& mensaje)>;

    static constexpr int maximoRedirecciones = 16;

    Navegador(QStackedWidget& pila, const std::vector<PaginaRuta>& tabla, QObject* parent = nullptr);
    ~Navegador() override;

    // El navegador de la ventana principal (el último creado que sigue vivo).
    static Navegador* actual();

    void ponerEnvoltura(Envoltura envoltura) { envoltura_ = std::move(envoltura); }
    void ponerAlCambiarRuta(AlCambiarRuta f) { alCambiar_ = std::move(f); }
    void ponerAviso(Aviso f) { aviso_ = std::move(f); }

    // Evalúa los guardias a partir de `ruta`. Sin valor cuando el nombre final no está en la
    // tabla o las redirecciones no terminan.
    static std::optional<DestinoRuta> resolver(const std::vector<PaginaRuta>& tabla, QString ruta,
                                               QVariant argumentos, QString* motivo = nullptr);

    // Abre la ruta encima. Pedir la ruta que ya está arriba no hace nada.
    bool irA(const QString& ruta, const QVariant& argumentos = {});
    // Abre la ruta encima y espera a que se cierre; da el resultado con que se cerró (vacío
    // si no se abrió o se quitó sin resultado).
    [[nodiscard]] QCoro::Task<QVariant> irAYEsperar(QString ruta, QVariant argumentos = {});
    // Abre la ruta en lugar de la de arriba.
    bool reemplazarCon(const QString& ruta, const QVariant& argumentos = {});
    // Vacía la pila y abre la ruta.
    bool reemplazarTodoCon(const QString& ruta, const QVariant& argumentos = {});

    // Cierra la ruta de arriba con un resultado. No cierra la última.
    bool volver(const QVariant& resultado = {});
    // Cierra rutas desde arriba hasta que la de arriba cumpla `llegada`; la de abajo nunca
    // se cierra. Devuelve si encontró una que la cumpla.
    bool volverHasta(const std::function<bool(const RutaAbierta&)>& llegada);
    // Como volverHasta, con la ruta del nombre dado (sin consulta, o la ruta completa).
    bool volverHastaRuta(const QString& nombre);

    bool puedeVolver() const;
    int profundidad() const;
    // La ruta de arriba con su consulta; vacía sin rutas.
    QString rutaActual() const;
    // El nombre de la entrada de la ruta de arriba.
    QString nombreActual() const;
    QVariant argumentos() const;
    QMap<QString, QString> parametros() const;
    // Los nombres de las entradas, de abajo hacia arriba.
    QStringList nombres() const;
    const RutaAbierta* tope() const;
    QWidget* pantallaActual() const;

private:
    enum class Modo { encima, reemplazar, reemplazarTodo };

    std::shared_ptr<EstadoResultadoRuta> abrir(const QString& ruta, const QVariant& argumentos, Modo modo);
    void quitar(RutaAbierta& ruta, const QVariant& resultado);
    void mostrarTope();
    void avisar(const QString& mensaje) const;
    void notificarCambio(const QString& anterior);

    QPointer<QStackedWidget> pila_;
    const std::vector<PaginaRuta>& tabla_;
    std::vector<RutaAbierta> rutas_;
    Envoltura envoltura_;
    AlCambiarRuta alCambiar_;
    Aviso aviso_;
    quint64 siguienteId_ = 1;
    // Mientras se construye una pantalla, lo que verá de la pila (su barra pregunta si
    // puede volver y en qué ruta está).
    std::optional<RutaAbierta> construyendo_;
    int profundidadConstruyendo_ = 0;
};

} // namespace nuvra
