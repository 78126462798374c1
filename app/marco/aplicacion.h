#pragma once

#include <QApplication>
#include <functional>

namespace nuvra {

// El objeto aplicación de Nuvra. Atrapa lo que un manejador de eventos deja escapar
// (Qt no admite excepciones fuera de notify) y lo entrega al gancho de errores de
// interfaz, y sabe si en este momento se está pintando o acomodando un widget, para que
// quien lo necesite difiera sus cambios al final del fotograma.
class AplicacionNuvra : public QApplication {
    Q_OBJECT
public:
    AplicacionNuvra(int& argc, char** argv);

    bool notify(QObject* receptor, QEvent* evento) override;

    // Lo de fuera (servidor, usuario) se muestra como texto plano: una etiqueta en formato
    // automático interpreta como HTML lo que lo parezca, y un <img src="file://…"> pondría un
    // archivo del equipo en la pantalla. Toda etiqueta que no pidió Qt::RichText queda en
    // Qt::PlainText al prepararse para mostrarse, también las de los cuadros de mensaje y la
    // de los avisos emergentes (tooltips, también los de las listas). Quien quiere negritas
    // pone Qt::RichText y escapa con toHtmlEscaped lo que no escribió él. Y toda etiqueta, al
    // prepararse y antes de dibujarse, muestra su texto con textoVisible: sin los caracteres que
    // invierten el orden del texto y con los de control a la vista.
    static void textoPlanoAlPreparar(QObject* receptor, QEvent* evento);

    // Verdadero mientras se atiende un evento de pintado o de acomodo.
    static bool enFotograma();
    // Corre `f` al terminar el fotograma en curso, o en la siguiente vuelta del ciclo.
    static void alTerminarFotograma(QObject* contexto, std::function<void()> f);

    // El primer fotograma. Lo que arranca con el programa y la primera pantalla no
    // necesita (clientes del servidor, la base local, el llavero, la revisión de
    // actualizaciones) espera a que `ventana` se pinte por primera vez: así el usuario ve
    // la ventana cuanto antes. Sin ventana vigilada (pruebas, herramientas) o ya pintada,
    // `trasPrimerFotograma` corre `f` en el acto; si la ventana no llega a pintarse (se
    // abrió minimizada), lo pendiente corre igual pasado un momento. Lo pendiente corre en
    // el orden en que se pidió, y no corre si su contexto ya no existe.
    //
    // La ventana vigilada tiene además listo su búfer de dibujo al exponerse por primera vez
    // (`prepararBuferDeVentana`). Si ya se ve (el arranque la mostró con su pantalla de espera
    // mientras cargaba lo demás), cuenta su siguiente dibujo, que se pide al vigilarla.
    static void vigilarPrimerFotograma(QWidget& ventana);
    static void trasPrimerFotograma(QObject* contexto, std::function<void()> f);

    // Corre `f` una vez, en la vuelta del ciclo que sigue al primer dibujo de `ventana`, que
    // aún no se muestra (o pasado el mismo momento que lo pendiente, si no llega a pintarse);
    // su búfer de dibujo queda listo al exponerse, como el de la vigilada. Aparte de lo
    // pendiente del primer fotograma.
    static void alPintarsePorPrimeraVez(QWidget& ventana, std::function<void()> f);

    // Da al búfer de dibujo de la ventana de primer nivel `ventana` su tamaño y le pide al
    // sistema todas sus páginas de una vez (Linux). El primer dibujo escribe cada una de
    // ellas: una petición cuesta mucho menos que una falla de página por cada una, más aún en
    // una máquina virtual. Verdadero si las páginas quedaron pedidas.
    static bool prepararBuferDeVentana(QWidget& ventana);

    // Nombre de organización y de aplicación, los que dan las carpetas de datos.
    static void configurarIdentidad();
};

} // namespace nuvra
